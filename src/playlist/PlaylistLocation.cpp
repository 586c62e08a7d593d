#include "playlist/PlaylistLocation.h"

#include "ui/FileNameBytes.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace playlist {

namespace {

bool hasScheme(const QString &location)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(location).hasMatch();
}

bool isFileUrl(const QString &location) { return location.startsWith(u"file:", Qt::CaseInsensitive); }

// The path of a file: URL with every byte of it, also those that are not UTF-8.
QString localPath(const QUrl &url)
{
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return PlaylistLocation::decode(path);
}

} // namespace

QList<QByteArrayView> PlaylistLocation::lines(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    QList<QByteArrayView> lines;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    return lines;
}

QString PlaylistLocation::decode(QByteArrayView bytes) { return ui::fileNameFromBytes(bytes); }

QString PlaylistLocation::resolve(const QString &location, const QString &folder)
{
    if (isFileUrl(location))
        return localPath(QUrl::fromEncoded(location.toUtf8(), QUrl::TolerantMode));
    if (QDir::isAbsolutePath(location))
        return location;
    // One letter and a colon is a drive of the machine that wrote the list, not a scheme.
    if (hasScheme(location))
        return location;
    return QDir::cleanPath(folder + u'/' + location);
}

QString PlaylistLocation::resolveUri(const QString &location, const QString &folder)
{
    const QUrl url = QUrl::fromEncoded(location.trimmed().toUtf8(), QUrl::TolerantMode);
    if (url.scheme().compare(u"file", Qt::CaseInsensitive) == 0)
        return localPath(url);
    if (!url.scheme().isEmpty())
        return url.toString();
    const QUrl base = QUrl::fromLocalFile(folder.endsWith(u'/') ? folder : folder + u'/');
    return localPath(base.resolved(url));
}

QString PlaylistLocation::forM3u(const QString &path, const QString &folder)
{
    if (path.contains(u'\n') || path.contains(u'\r'))
        return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); // a line holds no line break
    if (!QDir::isAbsolutePath(path))
        return path; // a URL, or a name the list was given as it is
    const QString relative = QDir(folder).relativeFilePath(path);
    if (relative.startsWith(u"../") || relative == u".." || QDir::isAbsolutePath(relative))
        return path;
    if (relative.startsWith(u'#') || hasScheme(relative))
        return QStringLiteral("./") + relative;
    return relative;
}

} // namespace playlist
