#pragma once

#include <QString>
#include <QTemporaryDir>
#include <vector>

// Short test media made with sox at test time: no binary media in the repository.
class ToneFiles {
public:
    ToneFiles();

    // Folder the files are written to; removed with this object.
    QString folder() const { return m_dir.path(); }

    // Writes folder()/name (an .ogg or .flac name) holding a sine tone of the given
    // length; title and artist become tags when not empty. Returns the absolute path.
    QString make(const QString &name, double seconds, const QString &title = {}, const QString &artist = {},
                 int frequency = 440) const;

    // Writes folder()/name holding a sine in parts, each `seconds` long at a peak of `volume` (0 to 1;
    // 0: digital silence), one after the other.
    struct Part {
        double seconds, volume;
    };
    QString makeParts(const QString &name, const std::vector<Part> &parts, int frequency = 440) const;

    // Writes folder()/name holding silence, small and quick to make even for hours.
    QString makeSilence(const QString &name, double seconds) const;

private:
    QTemporaryDir m_dir;
};
