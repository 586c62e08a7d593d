#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace nowplaying {

// Writes a file whole or not at all, on the thread it lives on: a folder that hangs holds only it.
class FileWriter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void write(const QString &path, const QByteArray &bytes);

signals:
    // why: empty once the file is written.
    void written(const QString &why);
};

} // namespace nowplaying
