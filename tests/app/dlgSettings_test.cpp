/*
 * Tests dlgSettings: field checks that hold OK back, writing the settings file with a password
 * that is never shown again, notes on settings the environment overrides, and the connection test
 * against a real MPD daemon. It also tests that a started program does not get the password, and
 * how SettingsUse chooses the player. Fixture gives each test its own folder and config path.
 * choose and type act on fields found by their settings key, the way a user would. closedPort
 * finds a port with no listener, and StandardError captures file descriptor 2, so the tests can
 * check that output never contains the password.
 */
#include "app/QtProgramStarter.h"
#include "app/SettingsUse.h"
#include "app/dlgSettings.h"
#include "settings/SettingsTable.h"

#include "MpdDaemon.h"
#include "TestFolder.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace app;
using namespace settings::keys;

namespace {

// Upper bound for each wait on the daemon, the connection test or a started program.
constexpr int kPatienceMs = 30000;
// Holds quotes, a semicolon, an equals sign and non-ASCII letters to exercise quoting in the file,
// the daemon config and the environment; the tests look for its "s3cret" stem in anything shown or
// printed.
const QString Secret = QStringLiteral("s3cret-pä=ss;\"wörd'");

struct Fixture {
    QTemporaryDir dir = testFolder(QStringLiteral("settings-dialog"));
    QString path = dir.filePath(QStringLiteral("tarvika.conf"));

    // Each call builds a new dialog on the same file, so a later dialog reads what an earlier OK
    // wrote.
    std::unique_ptr<dlgSettings> dialog(const QProcessEnvironment &environment = QProcessEnvironment())
    {
        return std::make_unique<dlgSettings>(path, environment);
    }
};

QLineEdit *edit(const dlgSettings &d, const char *key) { return qobject_cast<QLineEdit *>(d.field(key)); }
QComboBox *combo(const dlgSettings &d, const char *key) { return qobject_cast<QComboBox *>(d.field(key)); }

// Selects by item data, not by label, and fails the test if no item carries that value.
void choose(dlgSettings &d, const char *key, const QString &value)
{
    QComboBox *box = combo(d, key);
    ASSERT_GE(box->findData(value), 0) << value.toStdString();
    box->setCurrentIndex(box->findData(value));
}

// Clears the field and then types one character at a time, so validation reacts as it does to a
// user. ASCII goes through key events and other characters are inserted.
void type(dlgSettings &d, const char *key, const QString &text)
{
    QLineEdit *line = edit(d, key);
    ASSERT_TRUE(line && line->isEnabled()) << key;
    line->clear();
    for (const QChar c : text) // key events where the test library knows the key
        c.unicode() < 128 ? QTest::keyClick(line, char(c.unicode())) : line->insert(QString(c));
}

// A local TCP port nobody listens on: one the system gave, closed again.
QString closedPort()
{
    // The address is zeroed, so port 0 lets the system pick a free loopback port; once the socket
    // is closed, nothing listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    return QString::number(ntohs(address.sin_port));
}

// What the program writes on standard error meanwhile.
class StandardError {
public:
    // Flushes first so earlier buffered output stays out of the capture, then saves the real
    // descriptor 2 and points 2 at the temporary file.
    StandardError()
    {
        std::fflush(stderr);
        m_file.open();
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    // Puts the saved descriptor back and closes it, so call this once, after the code being
    // watched has run.
    QString text()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved;
};

} // namespace

TEST(dlgSettings, OkWaitsUntilEveryFieldIsRight)
{
    Fixture f;
    QFile plainFile(f.dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    // Ports must lie in 1..65535, and an empty port means the default. A host with a space or an
    // '@' is refused. The music folder must be absolute and exist. The as-run folder may be
    // missing, but not below a plain file.
    const struct {
        const char *key;
        QString typed;
        bool right;
    } cases[] = {
        {DaemonPort, "6601", true},
        {DaemonPort, "", true}, // the default
        {DaemonPort, "0", false},
        {DaemonPort, "65536", false},
        {DaemonPort, "66a", false},
        {DaemonTimeout, "600", true},
        {DaemonTimeout, "0", false},
        {DaemonHost, "playout.example", true},
        {DaemonHost, "/run/mpd/socket", true},
        {DaemonHost, "play out", false},
        {DaemonHost, "s3cret@playout.example", false},
        {DaemonMusicFolder, f.dir.path(), true},
        {DaemonMusicFolder, "music", false},
        {DaemonMusicFolder, f.dir.filePath("not-mounted"), false}, // it must exist
        {AsRunFolder, f.dir.filePath("as-run/new"), true},         // it will be made
        {AsRunFolder, plainFile.fileName() + "/as-run", false},
    };
    for (const auto &c : cases) {
        const auto d = f.dialog();
        // With nothing typed, the defaults already let OK through.
        ASSERT_TRUE(d->okButton()->isEnabled());
        // mpd is chosen first because the daemon's fields stay disabled until it is.
        choose(*d, PlayerEngine, "mpd");
        type(*d, c.key, c.typed);
        EXPECT_EQ(d->okButton()->isEnabled(), c.right) << c.key << " " << c.typed.toStdString();
        EXPECT_EQ(d->problemOf(c.key)->isHidden(), c.right) << c.key << " " << c.typed.toStdString();
        // The problem shown never repeats secret-like text.
        if (!c.right)
            EXPECT_FALSE(d->problemOf(c.key)->text().contains("s3cret")) << d->problemOf(c.key)->text().toStdString();
    }
}

TEST(dlgSettings, WritesTheFileAndNeverShowsThePasswordAgain)
{
    Fixture f;
    {
        const auto d = f.dialog();
        EXPECT_FALSE(edit(*d, DaemonHost)->isEnabled()); // the daemon's fields wait for the daemon
        choose(*d, PlayerEngine, "mpd");
        EXPECT_TRUE(d->lblNextStart->text().contains("next start")) << d->lblNextStart->text().toStdString();
        type(*d, DaemonHost, "playout.example");
        type(*d, DaemonPort, "6601");
        type(*d, DaemonPassword, Secret);
        EXPECT_EQ(edit(*d, DaemonPassword)->echoMode(), QLineEdit::Password);
        d->okButton()->click();
        EXPECT_EQ(d->result(), QDialog::Accepted) << d->lblError->text().toStdString();
    }
    const settings::Settings written(f.path, QProcessEnvironment());
    EXPECT_EQ(written.value(PlayerEngine), "mpd");
    EXPECT_EQ(written.value(DaemonHost), "playout.example");
    EXPECT_EQ(written.value(DaemonPort), "6601");
    EXPECT_EQ(written.value(DaemonPassword), Secret);
    // The bits 0x0077 are the group and other permissions, so only the owner may use the file that
    // holds the password.
    EXPECT_EQ(QFile::permissions(f.path) & 0x0077, 0);
    {
        // Opened again: the password is kept, never filled back; OK without typing keeps it.
        const auto d = f.dialog();
        // The stored password is not filled back into the field. OK with the field empty keeps the
        // stored password, as the check below shows.
        EXPECT_TRUE(edit(*d, DaemonPassword)->text().isEmpty());
        // The next-start note showed after the engine was changed and stays hidden when the dialog
        // opens on the engine already saved.
        EXPECT_TRUE(d->lblNextStart->isHidden());
        d->okButton()->click();
    }
    EXPECT_EQ(settings::Settings(f.path, QProcessEnvironment()).value(DaemonPassword), Secret);
    {
        const auto d = f.dialog();
        // Forgetting and then OK removes the password, so it falls back to its default source.
        d->cmdForgetPassword->click();
        d->okButton()->click();
    }
    EXPECT_EQ(settings::Settings(f.path, QProcessEnvironment()).source(DaemonPassword),
              settings::Settings::Source::Default);
}

TEST(dlgSettings, SaysWhichSettingsTheEnvironmentOverrides)
{
    Fixture f;
    QProcessEnvironment environment;
    // Only MPD_PORT is set, so exactly one override note is expected.
    environment.insert(QStringLiteral("MPD_PORT"), QStringLiteral("6700"));
    const auto d = f.dialog(environment);
    QStringList notes;
    for (const QLabel *label : d->findChildren<QLabel *>())
        if (label->text().contains("in the environment"))
            notes << label->text();
    EXPECT_EQ(notes, QStringList{"MPD_PORT in the environment wins over this."});
}

// The test runs off the UI thread and says what the daemon answered, never the password.
TEST(dlgSettings, TestConnectionSaysWhatTheDaemonAnswered)
{
    // The daemon grants full rights only with the password and read alone otherwise. Quotes in
    // Secret are escaped for the daemon's quoted config string.
    MpdDaemon daemon(QStringLiteral("password \"%1@read,add,control,admin\"\n"
                                    "default_permissions \"read\"")
                         .arg(QString(Secret).replace('"', "\\\"")));
    // With no ending given, ending is empty, and endsWith("") holds for any answer.
    const struct {
        QString host, port, password, answer, ending = {};
    } cases[] = {
        {daemon.socketPath(), "", Secret, "The daemon answered: MPD 0.",
         "(ReplayGain off, crossfade 0 s, MixRamp off)."},
        {daemon.socketPath(), "", "wr0ng", "The daemon refused: incorrect password"},
        {"127.0.0.1", closedPort(), "", "No daemon answered:"},
    };
    Fixture f;
    StandardError standardError;
    for (const auto &c : cases) {
        const auto d = f.dialog();
        choose(*d, PlayerEngine, "mpd");
        type(*d, DaemonHost, c.host);
        type(*d, DaemonPort, c.port);
        type(*d, DaemonPassword, c.password);
        ASSERT_TRUE(d->cmdTestConnection->isEnabled());
        d->cmdTestConnection->click();
        // The button is disabled while the test runs off the UI thread; it comes back on when the
        // answer has been shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->cmdTestConnection->isEnabled(); }, kPatienceMs));
        EXPECT_TRUE(d->lblTestConnection->text().startsWith(c.answer)) << d->lblTestConnection->text().toStdString();
        EXPECT_TRUE(d->lblTestConnection->text().endsWith(c.ending)) << d->lblTestConnection->text().toStdString();
        // The wrong password must not be echoed in the answer.
        EXPECT_FALSE(d->lblTestConnection->text().contains("r0ng"));
    }
    EXPECT_FALSE(standardError.text().contains("s3cret"));
}

TEST(dlgSettings, AProgramStartedNeverGetsThePassword)
{
    Fixture f;
    // MPD_HOST is saved and set to password@host; the test restores it below.
    const QByteArray before = qgetenv("MPD_HOST");
    qputenv("MPD_HOST", (Secret + "@playout.example").toUtf8());
    StandardError standardError;
    // A settings file with the password, and with values that fail, which are said.
    QString error;
    // The port 99999 is invalid, so reading the file must complain on standard error, naming
    // daemon/port.
    ASSERT_TRUE(settings::Settings::write(f.path, {{DaemonPassword, Secret}, {DaemonPort, "99999"}}, error));
    const settings::Settings read(f.path);
    // Secret holds no '@', so its first section is all of it. The password read matches whether it
    // came from the file or from the part of MPD_HOST before '@'.
    EXPECT_EQ(read.value(DaemonPassword), Secret.section('@', 0, 0));
    const QString listing = f.dir.filePath(QStringLiteral("environment"));
    // The shell writes the environment to a .part file and renames it, so the wait below never
    // sees a half-written listing.
    EXPECT_TRUE(QtProgramStarter().start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("env > \"$0.part\" && mv \"$0.part\" \"$0\""), listing}));
    // Restored right after the start, since the child's environment is fixed when it starts.
    before.isNull() ? qunsetenv("MPD_HOST") : qputenv("MPD_HOST", before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(listing); }, kPatienceMs));
    QFile file(listing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString environment = QString::fromUtf8(file.readAll());
    // The child gets MPD_HOST with the password part removed.
    EXPECT_TRUE(environment.contains("MPD_HOST=playout.example\n")) << environment.toStdString();
    EXPECT_FALSE(environment.contains("s3cret"));
    const QString said = standardError.text();
    EXPECT_TRUE(said.contains("daemon/port")) << said.toStdString();
    EXPECT_FALSE(said.contains("s3cret")) << said.toStdString();
}

// No file and no variable: the player is found as before there were settings.
TEST(SettingsUse, WithoutAFileThePlayerIsFoundAsBefore)
{
    // No file and an empty environment give the defaults checked below.
    const settings::Settings none(QStringLiteral("/nonexistent/tarvika.conf"), QProcessEnvironment());
    const player::PlayerChoice choice = playerChoice(none);
    EXPECT_EQ(choice.engine, player::PlayerChoice::Engine::Mpv);
    EXPECT_EQ(choice.audioOutput, "auto");
    EXPECT_TRUE(choice.daemon.address.host.isEmpty()); // libmpdclient's default socket, then localhost
    EXPECT_EQ(choice.daemon.address.port, 0u);
    EXPECT_TRUE(choice.daemon.address.password.isEmpty());
    EXPECT_EQ(choice.daemon.timeoutMs, 3000u);
    EXPECT_TRUE(mediaDeviceOptions(none).audioOutput.isEmpty());
}

// A misnamed engine ends the program with its name rather than airing from another machine.
TEST(SettingsUse, AnUnknownPlayerIsRefusedWhereverItWasGiven)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tarvika.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[player]\nengine=mdp\n");
    file.close();
    QProcessEnvironment environment;
    // The file names "mdp". The first case refuses it and names the file; the second adds
    // TARVIKA_PLAYER, which is then the name refused and the source named.
    const struct {
        const char *variable;
        QString expected;
    } cases[] = {
        {nullptr, "Unknown player \"mdp\" in " + path + ": use mpv or mpd."},
        {"winamp", "Unknown player \"winamp\" in TARVIKA_PLAYER: use mpv or mpd."},
    };
    for (const auto &c : cases) {
        if (c.variable)
            environment.insert(QStringLiteral("TARVIKA_PLAYER"), c.variable);
        // The handler does nothing with the strings it gets, keeping this test's output quiet.
        const settings::Settings settings(path, environment, [](const QString &) {});
        try {
            playerChoice(settings);
            ADD_FAILURE() << "no refusal for " << c.expected.toStdString();
        } catch (const player::PlayerError &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.expected);
        }
    }
}
