/*
 * Builds, in its own test folder, one file or address per kind of input an engine refuses.
 * Everything starts from one real FLAC song made by ToneFiles, read into memory. write() stores
 * each set of bytes under a name and returns its path. m_kinds pairs each path with a description
 * for failure messages.
 */
#include "RefusedFiles.h"

#include "TestFolder.h"
#include "ToneFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

RefusedFiles::RefusedFiles() : m_dir(testFolder("refused"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a folder for refused files");
    const ToneFiles tones;
    QFile made(tones.make("whole.flac", 3));
    if (!made.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read a test song");
    const QByteArray song = made.readAll();
    // The song is copied into this object's folder, so the playlist below names a file that lasts
    // as long as this object.
    const QString listed = write("listed.flac", song); // a real song, for a list to name
    // The same bytes on every run: a chance frame header in them would make another file.
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator seeded(34);
    for (char &byte : noise)
        byte = char(seeded.bounded(256));
    m_kinds = {
        {"a zero-byte file", write("empty.flac", {})},
        {"a text file", write("notes.flac", "Station notes: the jingle goes after the news.\n")},
        {"random bytes", write("noise.flac", noise)},
        {"a FLAC cut after 200 bytes", write("cut.flac", song.left(200))},
        {"a playlist named .flac", write("list.flac", "#EXTM3U\n" + QFile::encodeName(listed) + "\n")},
        {"a typed http address that cannot be reached", "http://127.0.0.1:9/song.flac"},
    };
}

QString RefusedFiles::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write throws, like a failed open, so no kind rests on a partly written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}
