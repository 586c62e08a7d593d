#include "ui/DataObject.h"

#include <QByteArrayView>
#include <QMimeData>
#include <QUrl>

namespace ui {

namespace {

// Longest run of bytes from `at` that is one valid UTF-8 character; 0 when the byte there starts none.
qsizetype characterAt(QByteArrayView bytes, qsizetype at)
{
    const auto lead = uchar(bytes[at]);
    const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > bytes.size() || !bytes.sliced(at, length).isValidUtf8())
        return 0;
    return length;
}

} // namespace

// Qt would turn each undecodable byte into U+FFFD, the name of no file there: the byte is kept instead.
QString fileNameOfBytes(QByteArrayView bytes)
{
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = characterAt(bytes, at); length > 0) {
            name += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            name += QChar(char16_t(EscapedByteBase + uchar(bytes[at++])));
        }
    }
    return name;
}

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (path.isEmpty() || QByteArrayView(path).isValidUtf8() || !url.host().isEmpty())
            files << url.toLocalFile();
        else
            files << fileNameOfBytes(path);
    }
    return files;
}

} // namespace ui
