#include "ui/DataObject.h"

#include <QMimeData>
#include <QUrl>

namespace ui {

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // Qt's own decoding would turn noncharacters and undecodable bytes alike into U+FFFD.
        const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (path.isEmpty() || !url.host().isEmpty())
            files << url.toLocalFile();
        else
            files << fileNameFromBytes(path);
    }
    return files;
}

} // namespace ui
