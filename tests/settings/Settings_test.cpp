#include "settings/ChildEnvironment.h"
#include "settings/Settings.h"
#include "settings/SettingsDoc.h"
#include "settings/SettingsTable.h"

#include "TestFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace settings;
using namespace settings::keys;

namespace {

// A settings file of its own, read with the environment given, what it says kept.
struct Fixture {
    QTemporaryDir dir = testFolder(QStringLiteral("settings"));
    QString path = dir.filePath(QStringLiteral("tarvika/tarvika.conf"));
    QStringList said;

    void writeRaw(const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    Settings read(const QProcessEnvironment &environment = QProcessEnvironment())
    {
        return Settings(path, environment, [this](const QString &line) { said << line; });
    }
};

QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment e;
    for (const auto &[name, value] : variables)
        e.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return e;
}

bool ownerOnly(const QString &path) { return (QFile::permissions(path) & 0x0077) == 0; }

} // namespace

TEST(Settings, WithoutAFileEverySettingIsItsDefault)
{
    Fixture f;
    const Settings s = f.read(environment({{"HOME", "/home/op"}}));
    for (const Setting &row : settingsTable()) {
        EXPECT_EQ(s.source(row.key), Settings::Source::Default) << row.key.toStdString();
        if (row.key != AsRunFolder)
            EXPECT_EQ(s.value(row.key), row.defaultValue) << row.key.toStdString();
    }
    EXPECT_EQ(s.value(AsRunFolder), "/home/op/.local/state/tarvika/as-run");
    EXPECT_TRUE(f.said.isEmpty()) << f.said.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(f.path)); // reading makes no file
}

TEST(Settings, EveryKindOfValueReadsBackAsWritten)
{
    const struct {
        const char *key;
        QString value;
    } cases[] = {
        {PlayerEngine, "mpd"},
        {PlayerAudioOutput, "pulse/alsa_output.pci-0000_00_1f.3.analog-stereo"},
        {PlayerAudioOutput, "alsa/plughw:CARD=PCH,DEV=0"},
        {MediaQueueAudioOutput, "null"},
        {DaemonHost, "/run/mpd/socket"},
        {DaemonHost, "@mpd"},
        {DaemonHost, "playout.example"},
        {DaemonPort, "6601"},
        {DaemonPassword, "a=b;c\"d'e"},
        {DaemonPassword, QString::fromUtf8("pässwörd 密码 ☂")},
        {DaemonPassword, " spaces, a comma, # and [brackets] \\ "},
        {DaemonTimeout, "600"},
        {DaemonMusicFolder, "/mnt/music share/Ä"},
        {AsRunFolder, "/srv/as-run"},
        {SilenceLevel, "-72"},
        {FallbackFile, "/srv/fallback/night.m3u"},
        {DaemonStream, "http://playout.example:8000/"},
    };
    for (const auto &c : cases) {
        Fixture f;
        QString error;
        ASSERT_TRUE(Settings::write(f.path, {{c.key, c.value}}, error)) << error.toStdString();
        const Settings s = f.read();
        EXPECT_EQ(s.value(c.key), c.value) << c.key;
        EXPECT_EQ(s.source(c.key), Settings::Source::File) << c.key;
        EXPECT_TRUE(f.said.isEmpty()) << f.said.join('\n').toStdString();
    }
}

TEST(Settings, TheFileIsTheOwnersAlone)
{
    Fixture f;
    QString error;
    ASSERT_TRUE(Settings::write(f.path, {{DaemonPassword, "secret"}}, error)) << error.toStdString();
    EXPECT_TRUE(ownerOnly(f.path));
    // A file someone made readable is closed again by the next write, which keeps what it does not change.
    QFile::setPermissions(f.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(Settings::write(f.path, {{DaemonPort, "6601"}}, error)) << error.toStdString();
    EXPECT_TRUE(ownerOnly(f.path));
    EXPECT_EQ(f.read().value(DaemonPassword), "secret");
    // An empty value takes the key out.
    ASSERT_TRUE(Settings::write(f.path, {{DaemonPassword, ""}}, error));
    EXPECT_EQ(f.read().source(DaemonPassword), Settings::Source::Default);
}

TEST(Settings, AValueThatIsNotValidGivesTheDefaultAndIsSaid)
{
    const struct {
        const char *key;
        QByteArray line; // in the file's group of the key
    } cases[] = {
        {PlayerEngine, "engine=winamp"},
        {PlayerEngine, "engine=mpv, mpd"}, // a list
        {PlayerAudioOutput, "audio-output=\"pulse sink\""},
        {MediaQueueAudioOutput, "audio-output=pulse/sink"},
        {DaemonHost, "host=s3cret@playout.example"},
        {DaemonHost, "host=\"play out\""},
        {DaemonPort, "port=99999"},
        {DaemonPort, "port=0"},
        {DaemonPort, "port=sixty"},
        {DaemonPassword, "password=\"s3cret\\nwith a line break\""},
        {DaemonPassword, "password=s3cret, with a comma"}, // a list, unquoted
        {DaemonTimeout, "timeout=0"},
        {DaemonTimeout, "timeout=1.5"},
        {DaemonTimeout, "timeout=@ByteArray(3)"},
        {DaemonMusicFolder, "music-folder=music"},
        {AsRunFolder, "folder=../as-run"},
        {SilenceLevel, "silence-level=-5"},
        {SilenceLevel, "silence-level=-50.5"},
        {FallbackFile, "fallback-file=night.m3u"},
        {DaemonStream, "daemon-stream=ftp://playout.example/"},
    };
    for (const auto &c : cases) {
        Fixture f;
        const QByteArray key(c.key);
        f.writeRaw("[" + key.left(key.indexOf('/')) + "]\n" + c.line + "\n");
        const Settings s = f.read(environment({{"HOME", "/home/op"}}));
        EXPECT_EQ(s.source(c.key), Settings::Source::Default) << c.line.constData();
        EXPECT_EQ(s.value(c.key), s.defaultValue(c.key)) << c.line.constData();
        ASSERT_EQ(f.said.size(), 1) << c.line.constData();
        EXPECT_TRUE(f.said[0].contains(c.key)) << f.said[0].toStdString();
        EXPECT_FALSE(f.said[0].contains("s3cret")) << f.said[0].toStdString();
    }
}

TEST(Settings, TheEnvironmentWinsOverTheFile)
{
    const struct {
        std::pair<const char *, const char *> variable;
        const char *key;
        QString value;
        Settings::Source source;
    } cases[] = {
        {{"TARVIKA_PLAYER", "MPD"}, PlayerEngine, "mpd", Settings::Source::Environment},
        {{"TARVIKA_PLAYER", "winamp"}, PlayerEngine, "mpv", Settings::Source::File}, // not valid: the file's
        {{"TARVIKA_PLAYER", ""}, PlayerEngine, "mpv", Settings::Source::File},       // empty is unset
        {{"TARVIKA_MPV_AO", "null"}, PlayerAudioOutput, "null", Settings::Source::Environment},
        {{"TARVIKA_MCI_AO", "null"}, MediaQueueAudioOutput, "null", Settings::Source::Environment},
        {{"MPD_HOST", "other@studio.example"}, DaemonHost, "studio.example", Settings::Source::Environment},
        {{"MPD_HOST", "other@studio.example"}, DaemonPassword, "other", Settings::Source::Environment},
        // The file's password never goes to a daemon the environment chose.
        {{"MPD_HOST", "studio.example"}, DaemonPassword, "", Settings::Source::Environment},
        {{"MPD_HOST", "@mpd"}, DaemonHost, "@mpd", Settings::Source::Environment},
        {{"MPD_PORT", "6700"}, DaemonPort, "6700", Settings::Source::Environment},
        {{"MPD_PORT", "65536"}, DaemonPort, "6601", Settings::Source::File},
        {{"MPD_TIMEOUT", "10"}, DaemonTimeout, "10", Settings::Source::Environment},
        {{"TARVIKA_MPD_MUSIC_DIR", "/media/share"}, DaemonMusicFolder, "/media/share", Settings::Source::Environment},
        {{"TARVIKA_ASRUN_DIR", "/srv/log"}, AsRunFolder, "/srv/log", Settings::Source::Environment},
    };
    Fixture f;
    QString error;
    ASSERT_TRUE(Settings::write(f.path,
                                {{PlayerEngine, "mpv"},
                                 {PlayerAudioOutput, "pulse"},
                                 {MediaQueueAudioOutput, "alsa"},
                                 {DaemonHost, "playout.example"},
                                 {DaemonPort, "6601"},
                                 {DaemonPassword, "filesecret"},
                                 {DaemonTimeout, "5"},
                                 {DaemonMusicFolder, "/mnt/music"},
                                 {AsRunFolder, "/var/as-run"}},
                                error));
    for (const auto &c : cases) {
        f.said.clear();
        const Settings s = f.read(environment({c.variable}));
        EXPECT_EQ(s.value(c.key), c.value) << c.variable.first << "=" << c.variable.second;
        EXPECT_EQ(s.source(c.key), c.source) << c.variable.first << "=" << c.variable.second;
        for (const QString &line : f.said)
            EXPECT_TRUE(line.contains(c.variable.first)) << line.toStdString();
    }
}

TEST(Settings, TheFoldersFollowTheBaseDirectories)
{
    const struct {
        std::initializer_list<std::pair<const char *, const char *>> variables;
        QString file, asRun;
    } cases[] = {
        {{{"HOME", "/home/op"}}, "/home/op/.config/tarvika/tarvika.conf", "/home/op/.local/state/tarvika/as-run"},
        {{{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/state"}},
         "/cfg/tarvika/tarvika.conf",
         "/state/tarvika/as-run"},
        // The base directory rules ignore a relative folder.
        {{{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "state"}},
         "/home/op/.config/tarvika/tarvika.conf",
         "/home/op/.local/state/tarvika/as-run"},
    };
    for (const auto &c : cases) {
        const QProcessEnvironment e = environment(c.variables);
        EXPECT_EQ(Settings::defaultPath(e), c.file);
        EXPECT_EQ(Settings(QStringLiteral("/nonexistent/tarvika.conf"), e).value(AsRunFolder), c.asRun);
    }
}

TEST(Settings, StartedProgramsNeverSeeTheDaemonsPassword)
{
    const struct {
        const char *mpdHost; // nullptr: unset
        const char *passedOn;
    } cases[] = {
        {"s3cret@playout.example", "playout.example"},
        {"s3cret@/run/mpd/socket", "/run/mpd/socket"},
        {"@mpd", "@mpd"}, // an abstract socket, no password
        {"playout.example", "playout.example"},
        {nullptr, nullptr},
    };
    for (const auto &c : cases) {
        QProcessEnvironment e = environment({{"PATH", "/usr/bin"}});
        if (c.mpdHost)
            e.insert(QStringLiteral("MPD_HOST"), QString::fromUtf8(c.mpdHost));
        const QProcessEnvironment child = childEnvironment(e);
        EXPECT_EQ(child.contains(QStringLiteral("MPD_HOST")), c.passedOn != nullptr);
        if (c.passedOn)
            EXPECT_EQ(child.value(QStringLiteral("MPD_HOST")), QString::fromUtf8(c.passedOn));
        EXPECT_EQ(child.value(QStringLiteral("PATH")), "/usr/bin");
    }
}

// The documents are made from the table; the README's copy must be the table as it is.
TEST(Settings, TheReadmeListsEverySetting)
{
    QFile readme(QStringLiteral(TARVIKA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(markdownTable()))
        << "README.md's table of settings is not the code's: paste `tarvika_settings_doc markdown`\n"
        << markdownTable().toStdString();
    const QString help = helpText();
    for (const Setting &row : settingsTable())
        EXPECT_TRUE(help.contains(row.key) && help.contains(row.environment)) << row.key.toStdString();
}

// The now-playing outputs as the README shows them in the file: a JSON body quoted, line ends written \r\n.
TEST(Settings, NowPlayingOutputsReadFromTheFileAsShown)
{
    Fixture f;
    f.writeRaw(
        "[now-playing]\n"
        "file-1\\path=/var/www/on-air.json\n"
        "http-1\\url=http://source:hackme@stream.example:8000/admin/metadata?mount=/live&mode=updinfo&song={title}\n"
        "http-2\\url=https://example.org/hook\n"
        "http-2\\body=\"{\\\"title\\\":\\\"{title}\\\",\\\"next\\\":\\\"{next}\\\"}\"\n"
        "udp-1\\address=rds.example:5000\n"
        "udp-1\\text=RT={title:64}\\r\\n\n");
    const Settings s = f.read();
    EXPECT_TRUE(f.said.isEmpty()) << f.said.join('\n').toStdString();
    const struct {
        QString key, value;
    } cases[] = {
        {nowPlaying("file", 1, "path"), "/var/www/on-air.json"},
        {nowPlaying("file", 1, "text"), "{title}"},
        {nowPlaying("http", 1, "url"),
         "http://source:hackme@stream.example:8000/admin/metadata?mount=/live&mode=updinfo&song={title}"},
        {nowPlaying("http", 2, "body"), "{\"title\":\"{title}\",\"next\":\"{next}\"}"},
        {nowPlaying("udp", 1, "address"), "rds.example:5000"},
        {nowPlaying("udp", 1, "text"), "RT={title:64}\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.value(c.key), c.value) << c.key.toStdString();
}

TEST(Settings, ANowPlayingValueThatIsNotValidIsSaid)
{
    const struct {
        QString key;
        QByteArray line;
    } cases[] = {
        {nowPlaying("file", 1, "path"), "file-1\\path=on-air.json"},
        {nowPlaying("file", 2, "text"), "file-2\\text={titel}"},
        {nowPlaying("http", 1, "url"), "http-1\\url=ftp://example.org/{title}"},
        {nowPlaying("http", 3, "body"), "http-3\\body=\"{title:0}\""},
        {nowPlaying("udp", 1, "address"), "udp-1\\address=rds.example"},
        {nowPlaying("udp", 2, "address"), "udp-2\\address=rds.example:70000"},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.writeRaw("[now-playing]\n" + c.line + "\n");
        const Settings s = f.read();
        EXPECT_EQ(s.source(c.key), Settings::Source::Default) << c.line.constData();
        ASSERT_EQ(f.said.size(), 1) << c.line.constData();
        EXPECT_TRUE(f.said[0].contains(c.key)) << f.said[0].toStdString();
    }
}
