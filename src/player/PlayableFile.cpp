/*
 * Checks, before a path reaches the player, that it names a regular file that opens, with a name
 * that survives as UTF-8, and words each problem for the operator. problem runs the name check
 * first, then stat, the file's type and a non-blocking open. shown makes any path printable. An
 * escaped byte is a character from ui::EscapedByteBase + 0x80 up, standing for one raw byte from
 * 0x80 to 0xFF.
 */
#include "player/PlayableFile.h"

#include "ui/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace player {

namespace {

// The range covers 128 characters, one for each byte from 0x80 to 0xFF.
constexpr char16_t escapedByteFirst = ui::EscapedByteBase + 0x80, escapedByteLast = ui::EscapedByteBase + 0xFF;

bool holdsEscapedBytes(const QString &path)
{
    // Any such character means the name held bytes that are not valid UTF-8.
    return std::any_of(path.begin(), path.end(),
                       [](QChar c) { return c.unicode() >= escapedByteFirst && c.unicode() <= escapedByteLast; });
}

// Opened without waiting: a pipe would otherwise hold the window until someone writes to it.
bool opens(const QString &path)
{
    // The descriptor is closed at once, since only whether the file opens is asked; O_CLOEXEC
    // keeps it from passing to a child process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A name that Qt read with a replacement character where bytes were: the name on disk it stands
// for, read byte by byte; the name itself when its folder holds no such file.
QString nameOnDisk(const QString &path)
{
    const QFileInfo info(path);
    DIR *folder = ::opendir(QFile::encodeName(info.path()).constData());
    if (!folder)
        return path;
    QString found = path;
    // Each entry's name is decoded the way Qt decodes names; the first one equal to the path's
    // file name is read again byte by byte.
    while (const dirent *entry = ::readdir(folder)) {
        if (QFile::decodeName(entry->d_name) == info.fileName()) {
            found = info.path() + u'/' + ui::fileNameFromBytes(entry->d_name);
            break;
        }
    }
    ::closedir(folder);
    return found;
}

} // namespace

QString PlayableFile::nameProblem(const QString &path)
{
    QString lost;
    // A path with escaped bytes is lost as it stands. A replacement character counts only when the
    // path does not exist as written, since a real name may hold U+FFFD.
    if (holdsEscapedBytes(path))
        lost = path;
    else if (path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path))
        lost = nameOnDisk(path);
    if (lost.isEmpty())
        return {};
    return QStringLiteral("%1: the file's name is not valid UTF-8, so the player would be given another name. "
                          "Rename the file to play it.")
        .arg(shown(lost));
}

QString PlayableFile::problem(const QString &path)
{
    if (QString why = nameProblem(path); !why.isEmpty())
        return why;
    if (path.isEmpty())
        return QStringLiteral("A playlist entry names no file.");
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // A NUL would cut short the name given to stat, so such a path is refused first.
    if (path.contains(QChar(u'\0')) || ::stat(name.constData(), &info) != 0)
        return QStringLiteral("%1: no such file.").arg(shown(path));
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("%1: this is a folder, not a media file.").arg(shown(path));
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1: this is not a media file.").arg(shown(path));
    // Permission is learned only by opening, so a regular file that cannot be read stops here.
    if (!opens(path))
        return QStringLiteral("%1: the file cannot be opened.").arg(shown(path));
    return {};
}

QString PlayableFile::shown(const QString &path)
{
    QString text;
    text.reserve(path.size());
    for (const QChar c : path) {
        // The character for byte 0xE9 shows as "\xE9".
        if (c.unicode() >= escapedByteFirst && c.unicode() <= escapedByteLast)
            text += QStringLiteral("\\x") + QString::number(c.unicode() - escapedByteFirst + 0x80, 16).toUpper();
        else if (c == QChar(u'\0'))
            text += QStringLiteral("\\0");
        else
            text += c;
    }
    return text;
}

} // namespace player
