/*
 * Keeps each measurement as a text entry whose file name is the SHA-1 of the path in hex. The
 * entry has four lines: the format mark, the path, a stamp of size, modification time and cue
 * options, and eight space-separated figures. find builds the stamp again from the file as it is
 * now and rejects the entry on any mismatch, so a changed file or changed options count as a miss.
 * store writes through QSaveFile, so a reader sees the old entry or the new one whole.
 */
#include "loudness/LoudnessCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <sys/stat.h>

namespace loudness {

namespace {

constexpr char Format[] = "tarvika-loudness 1";

// Seventeen significant digits make a double read back as the same value; any non-finite value is
// written as "-inf", which toNumber maps back to Silent.
QString number(double value) { return std::isfinite(value) ? QString::number(value, 'g', 17) : QStringLiteral("-inf"); }

double toNumber(const QString &text, bool *ok)
{
    if (text == u"-inf")
        return Measurement::Silent;
    return text.toDouble(ok);
}

} // namespace

// The cue options are flattened into one text that becomes part of every stamp, so entries
// measured under other options no longer match.
LoudnessCache::LoudnessCache(const QString &folder, const CueOptions &options)
    : m_folder(folder), m_options(QStringLiteral("%1 %2 %3 %4 %5")
                                      .arg(options.cueInLu)
                                      .arg(options.cueOutLu)
                                      .arg(options.segueLu)
                                      .arg(options.longestOverlapSeconds)
                                      .arg(options.shortestSegueSeconds))
{
}

QString LoudnessCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/loudness");
}

QString LoudnessCache::entryFile(const QString &path) const
{
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + u'/' + QString::fromLatin1(hash) + QStringLiteral(".loudness");
}

QString LoudnessCache::stampOf(const QString &path) const
{
    struct stat info;
    // A file that cannot be stat'ed gives an empty stamp, which both find and store treat as
    // failure.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The nanoseconds are padded to nine digits, so 5 ns after second 1700 reads "1700.000000005"
    // and cannot be mistaken for "1700.5".
    return QStringLiteral("%1 %2.%3 %4")
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec), 9, 10, QChar(u'0'))
        .arg(m_options);
}

std::optional<Measurement> LoudnessCache::find(const QString &path) const
{
    QFile file(entryFile(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 64 KiB is read; the newline that store writes after the figures makes split yield a
    // fifth, empty item, which the size check allows.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(u'\n');
    // The format, the path (two paths may share a name), the stamp, then the figures.
    const QString stamp = stampOf(path);
    if (lines.size() < 4 || lines[0] != QLatin1String(Format) || lines[1] != path || stamp.isEmpty() ||
        lines[2] != stamp)
        return std::nullopt;
    const QStringList f = lines[3].split(u' ');
    if (f.size() != 8)
        return std::nullopt;
    // The flags start true because toNumber returns early for "-inf" without setting its flag.
    bool ok[8] = {true, true, true, true, true, true, true, true};
    Measurement m;
    m.integratedLufs = toNumber(f[0], &ok[0]);
    m.truePeakDbtp = toNumber(f[1], &ok[1]);
    m.rangeLu = toNumber(f[2], &ok[2]);
    m.lengthMs = f[3].toLongLong(&ok[3]);
    m.cueInMs = f[4].toLongLong(&ok[4]);
    m.cueOutMs = f[5].toLongLong(&ok[5]);
    m.segueMs = f[6].toLongLong(&ok[6]);
    m.digitalSilence = f[7].toInt(&ok[7]) != 0;
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok))
        return std::nullopt;
    return m;
}

bool LoudnessCache::store(const QString &path, const Measurement &m) const
{
    const QString stamp = stampOf(path);
    if (stamp.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    const QString figures = QStringList{number(m.integratedLufs),   number(m.truePeakDbtp),
                                        number(m.rangeLu),          QString::number(m.lengthMs),
                                        QString::number(m.cueInMs), QString::number(m.cueOutMs),
                                        QString::number(m.segueMs), QString::number(m.digitalSilence ? 1 : 0)}
                                .join(u' ');
    QSaveFile file(entryFile(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The empty last item puts a newline after the figures line.
    file.write(QStringList{QLatin1String(Format), path, stamp, figures, QString()}.join(u'\n').toUtf8());
    // The entry file is replaced only by commit; if the write fails, an entry already there is
    // kept.
    return file.commit();
}

} // namespace loudness
