#pragma once

#include <QString>
#include <QTemporaryDir>
#include <vector>

// Files an engine opens and then refuses or passes over, one of each kind an operator meets:
// made at test time in a folder removed with this object.
class RefusedFiles {
public:
    struct Kind {
        QString what; // for a failing test's message
        QString path; // as the operator adds it
    };

    RefusedFiles();

    const std::vector<Kind> &kinds() const { return m_kinds; }
    QString folder() const { return m_dir.path(); }

private:
    QString write(const QString &name, const QByteArray &bytes) const;

    QTemporaryDir m_dir;
    std::vector<Kind> m_kinds;
};
