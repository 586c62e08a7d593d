// Playlist files: what tarvika writes reads back as it was, whatever the names hold, and the
// lists other programs write read as those programs meant them.
#include "TestFolder.h"
#include "playlist/PlaylistError.h"
#include "playlist/PlaylistFile.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

using playlist::PlaylistFile;
using playlist::PlaylistItem;

namespace playlist {

void PrintTo(const PlaylistItem &item, std::ostream *os)
{
    *os << '{' << item.path.toStdString() << " | " << item.title.toStdString() << " | " << item.seconds << '}';
}

} // namespace playlist

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Names a file manager lets an operator give: inside the list's folder (written relative) and
// outside it (written absolute).
std::vector<PlaylistItem> hostileItems(const QString &folder)
{
    const QString longName = QString(200, u'n') + text("ü") + QString(40, u'g') + ".ogg";
    return {
        {folder + "/with space.ogg", text("Artist - A song"), 215},
        {folder + "/\"quoted\" 'single'.mp3", text("\"Quoted\", with commas, and 'more'"), 3},
        {folder + "/#1 hit, #2.flac", text("#1 Hit"), 0},
        {folder + "/sub/Čaša šljivovice – ünïcödé 日本.opus", text("Čaša – ünïcödé"), 3600},
        {folder + "/sub/" + longName, "", -1},
        {folder + "/line\nbreak.wav", text("Line break"), 12},
        {folder + "/  leading and trailing  .ogg", text("Spaces"), 7},
        {"/elsewhere/abs path/x,y#z.mp3", text("Elsewhere"), 99},
        {"/elsewhere/ab:cd.mp3", text("Colon"), 1},
        {folder + "/ab:cd.mp3", text("Colon inside"), 1},
        {"http://stream.example:8000/live", text("A stream"), -1},
    };
}

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// PLS and XSPF as their specifications have a writer put them.
QByteArray plsOf(const std::vector<PlaylistItem> &items)
{
    QByteArray text = "[playlist]\r\n";
    int n = 0;
    for (const PlaylistItem &item : items) {
        ++n;
        text += "File" + QByteArray::number(n) + "=" + item.path.toUtf8() + "\r\n";
        if (!item.title.isEmpty())
            text += "Title" + QByteArray::number(n) + "=" + item.title.toUtf8() + "\r\n";
        text += "Length" + QByteArray::number(n) + "=" + QByteArray::number(item.seconds) + "\r\n";
    }
    return text + "NumberOfEntries=" + QByteArray::number(n) + "\r\nVersion=2\r\n";
}

QByteArray xspfOf(const std::vector<PlaylistItem> &items)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace("http://xspf.org/ns/0/");
    xml.writeStartElement("playlist");
    xml.writeAttribute("version", "1");
    xml.writeStartElement("trackList");
    for (const PlaylistItem &item : items) {
        xml.writeStartElement("track");
        const QUrl url = item.path.startsWith('/') ? QUrl::fromLocalFile(item.path) : QUrl(item.path);
        xml.writeTextElement("location", QString::fromLatin1(url.toEncoded()));
        if (!item.title.isEmpty())
            xml.writeTextElement("title", item.title);
        if (item.seconds >= 0)
            xml.writeTextElement("duration", QString::number(item.seconds * 1000));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return text;
}

} // namespace

// Every name survives the way through each format; M3U8 and M3U through tarvika's own writer.
TEST(PlaylistFile, HostileNamesReadBackAsTheyWereWrittenInEveryFormat)
{
    QTemporaryDir dir = testFolder("playlist");
    const QString folder = dir.path();
    const std::vector<PlaylistItem> items = hostileItems(folder);

    for (const char *name : {"list.m3u8", "list.m3u"}) {
        const QString path = folder + "/" + name;
        PlaylistFile::write(path, items);
        EXPECT_EQ(PlaylistFile::read(path), items) << name;
    }
    // A PLS value ends with its line: no name with a line break.
    auto expectedPls = items;
    std::erase_if(expectedPls, [](const PlaylistItem &i) { return i.path.contains('\n'); });
    writeText(folder + "/list.pls", plsOf(expectedPls));
    EXPECT_EQ(PlaylistFile::read(folder + "/list.pls"), expectedPls);
    writeText(folder + "/list.xspf", xspfOf(items));
    EXPECT_EQ(PlaylistFile::read(folder + "/list.xspf"), items);

    // Written relative inside its folder: the list moves with its music.
    QFile m3u(folder + "/list.m3u8");
    ASSERT_TRUE(m3u.open(QIODevice::ReadOnly));
    const QByteArray written = m3u.readAll();
    EXPECT_TRUE(written.contains("\nwith space.ogg\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("\n./#1 hit, #2.flac\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("\n/elsewhere/abs path/x,y#z.mp3\n")) << written.toStdString();
    QDir(folder).mkpath("moved");
    QFile::copy(folder + "/list.m3u8", folder + "/moved/list.m3u8");
    EXPECT_EQ(PlaylistFile::read(folder + "/moved/list.m3u8")[0].path, folder + "/moved/with space.ogg");
}

// Lists as other programs write them: Winamp's PLS and M3U with CRLF, Audacious's M3U of file URLs,
// VLC's XSPF with its extensions, each with a relative entry.
TEST(PlaylistFile, ListsOtherProgramsWroteReadAsTheyMeantThem)
{
    QTemporaryDir dir = testFolder("playlist");
    const QString f = dir.path();
    const struct {
        const char *name;
        QByteArray text;
        std::vector<PlaylistItem> items;
    } cases[] = {
        {"winamp.m3u",
         "#EXTM3U\r\n#EXTINF:215,Energy 52 - Caf\xC3\xA9 del Mar\r\nMusic/Caf\xC3\xA9 del Mar.mp3\r\n"
         "#EXTINF:-1,Radio\r\nhttp://stream.example/live\r\n\r\nnoinfo.ogg\r\n",
         {{f + text("/Music/Café del Mar.mp3"), text("Energy 52 - Café del Mar"), 215},
          {"http://stream.example/live", "Radio", -1},
          {f + "/noinfo.ogg", "", -1}}},
        {"audacious.m3u",
         "#EXTM3U\n#EXTINF:183,Song, with comma\nfile:///srv/music/Caf%C3%A9%20%231.ogg\n"
         "#EXTINF:183 tvg-name=\"a,b\",Attributed\nfile:///srv/music/b.ogg\n",
         {{text("/srv/music/Café #1.ogg"), "Song, with comma", 183}, {"/srv/music/b.ogg", "Attributed", 183}}},
        {"winamp.pls",
         "[playlist]\r\nFile1=/srv/music/a.mp3\r\nTitle1=Artist - A\r\nLength1=200\r\n"
         "File2=rel/b.mp3\r\nTitle2=B\r\nLength2=-1\r\nNumberOfEntries=2\r\nVersion=2\r\n",
         {{"/srv/music/a.mp3", "Artist - A", 200}, {f + "/rel/b.mp3", "B", -1}}},
        {"vlc.pls",
         "[playlist]\nNumberOfEntries=2\nfile2=file:///srv/music/second%20one.ogg\nFile1=first.ogg\nTitle1=First\n",
         {{f + "/first.ogg", "First", -1}, {"/srv/music/second one.ogg", "", -1}}},
        {"vlc.xspf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist xmlns=\"http://xspf.org/ns/0/\" xmlns:vlc=\"http://www.videolan.org/vlc/playlist/ns/0/\" "
         "version=\"1\">\n\t<title>Playlist</title>\n\t<trackList>\n\t\t<track>\n"
         "\t\t\t<location>file:///srv/music/Caf%C3%A9%20del%20Mar.mp3</location>\n"
         "\t\t\t<title>Caf\xC3\xA9 del Mar</title>\n\t\t\t<creator>Energy 52</creator>\n"
         "\t\t\t<duration>215433</duration>\n"
         "\t\t\t<extension application=\"http://www.videolan.org/vlc/playlist/0\">\n"
         "\t\t\t\t<vlc:id>0</vlc:id>\n\t\t\t</extension>\n\t\t</track>\n"
         "\t\t<track>\n\t\t\t<location>songs/R%26B%20%26%20more.ogg</location>\n\t\t</track>\n"
         "\t</trackList>\n\t<extension application=\"http://www.videolan.org/vlc/playlist/0\">\n"
         "\t\t<vlc:item tid=\"0\"/>\n\t</extension>\n</playlist>\n",
         {{text("/srv/music/Café del Mar.mp3"), text("Energy 52 - Café del Mar"), 215},
          {f + "/songs/R&B & more.ogg", "", -1}}},
    };
    for (const auto &c : cases) {
        writeText(f + "/" + c.name, c.text);
        EXPECT_EQ(PlaylistFile::read(f + "/" + c.name), c.items) << c.name;
    }
}

// A list that cannot be read, or saved, says which file and why.
TEST(PlaylistFile, WhatCannotBeReadOrSavedSaysWhichFileAndWhy)
{
    QTemporaryDir dir = testFolder("playlist");
    const QString f = dir.path();
    writeText(f + "/broken.xspf", "<?xml version=\"1.0\"?><playlist><trackList><track><location>a");
    writeText(f + "/not.pls", "File1=a.mp3\n");
    QDir(f).mkpath("folder.m3u");
    const struct {
        QString path;
        const char *why;
    } cases[] = {{f + "/missing.m3u8", "cannot be read"},
                 {f + "/folder.m3u", "folder"},
                 {f + "/broken.xspf", "well-formed"},
                 {f + "/not.pls", "[playlist]"}};
    for (const auto &c : cases) {
        try {
            PlaylistFile::read(c.path);
            ADD_FAILURE() << c.path.toStdString() << " was read";
        } catch (const playlist::PlaylistError &e) {
            const QString said = QString::fromUtf8(e.what());
            EXPECT_TRUE(said.contains(c.path) && said.contains(c.why)) << said.toStdString();
        }
    }

    try {
        PlaylistFile::write(f + "/no such folder/list.m3u8", {{f + "/a.ogg", "", -1}});
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const playlist::PlaylistError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(f + "/no such folder/list.m3u8")) << e.what();
    }
}
