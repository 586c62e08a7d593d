#include "nowplaying/FileWriter.h"

#include <QSaveFile>

namespace nowplaying {

// QSaveFile replaces the target only on commit; each failing step emits its error text, and
// success emits an empty one.
void FileWriter::write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        emit written(file.errorString());
    else
        emit written({});
}

} // namespace nowplaying
