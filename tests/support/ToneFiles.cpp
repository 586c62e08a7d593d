/*
 * Makes audio files by running sox into a temporary folder the object owns; each maker builds sox
 * arguments with no input file, then a rate, a channel count, the output path and the effects.
 */
#include "ToneFiles.h"

#include "TestFolder.h"

#include <QDir>
#include <QProcess>
#include <stdexcept>

namespace {

void runSox(const QStringList &args)
{
    QProcess sox;
    sox.start("sox", args);
    // A sox that runs past 60 s, crashes or exits non-zero throws with its error output.
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        throw std::runtime_error("sox failed: " + sox.readAllStandardError().toStdString());
}

} // namespace

ToneFiles::ToneFiles() : m_dir(testFolder("tones"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a folder for test media");
}

QString ToneFiles::make(const QString &name, double seconds, const QString &title, const QString &artist,
                        int frequency) const
{
    const QString path = m_dir.filePath(name);
    QStringList args{"-n", "-r", "44100", "-c", "2"};
    if (!title.isEmpty())
        args << "--comment"
             << "TITLE=" + title;
    if (!artist.isEmpty())
        args << "--comment"
             << "ARTIST=" + artist;
    args << path << "synth" << QString::number(seconds) << "sine" << QString::number(frequency) << "vol"
         << "0.5";
    runSox(args);
    return path;
}

QString ToneFiles::makeParts(const QString &name, const std::vector<Part> &parts, int frequency) const
{
    const QString path = m_dir.filePath(name);
    QStringList args{"-n", "-r", "44100", "-c", "2", path};
    for (const Part &p : parts) {
        // Parts are compared by address, so only the first lacks a separator even when two parts
        // hold equal values.
        if (&p != &parts.front())
            args << ":"; // the next part follows in the same file
        args << "synth" << QString::number(p.seconds) << "sine" << QString::number(frequency) << "vol"
             << QString::number(p.volume);
    }
    runSox(args);
    return path;
}

QString ToneFiles::makeSilence(const QString &name, double seconds) const
{
    const QString path = m_dir.filePath(name);
    // A low rate, one channel and a trim of the null input keep even hours of silence small.
    runSox({"-n", "-r", "8000", "-c", "1", path, "trim", "0", QString::number(seconds)});
    return path;
}
