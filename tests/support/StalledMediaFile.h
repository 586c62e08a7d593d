#pragma once

#include <QString>

// A media file that never finishes loading: an edit list of the player engine whose only part is a
// stream on a local server that takes the connection and never answers.
class StalledMediaFile {
public:
    // Writes folder/stalled.edl.
    explicit StalledMediaFile(const QString &folder);
    ~StalledMediaFile();
    StalledMediaFile(const StalledMediaFile &) = delete;
    StalledMediaFile &operator=(const StalledMediaFile &) = delete;

    const QString &path() const { return m_path; }

private:
    int m_server = -1;
    QString m_path;
};
