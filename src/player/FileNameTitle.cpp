/*
 * Words entry titles: from the tags when the title tag is there, otherwise from the path's last
 * part without its extension.
 */
#include "player/FileNameTitle.h"

namespace player {

QString fileNameTitle(const QString &path)
{
    // lastIndexOf returns -1 when neither separator occurs, so mid(0) keeps the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QStringView name = QStringView(path).mid(slash + 1);
    // Requiring dot > 0 keeps a leading dot, so ".hidden" stays whole, while "a.b.mp3" becomes
    // "a.b".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name).toString(); // one copy: a long list words every row
}

QString entryTitle(const QString &artist, const QString &title, const QString &path)
{
    if (title.isEmpty())
        return fileNameTitle(path);
    return artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
}

} // namespace player
