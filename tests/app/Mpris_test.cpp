/*
 * Drives the console's MPRIS interface over D-Bus end to end: a Desktop puts a Window, a form over
 * a recording player with three dropped songs, and its Mpris object on a private session bus,
 * while a separate client connection calls methods and reads properties through
 * org.freedesktop.DBus.Properties. The first test follows properties, metadata and
 * PropertiesChanged signals as the song on air changes. The second compares the player calls each
 * MPRIS method causes with those caused by clicking the matching control on a second window that
 * has no bus. The last checks that without a working bus the service has no name and playback
 * still works.
 */
#include "app/Mpris.h"
#include "app/frmMain.h"
#include "player/RecordingPlayer.h"

#include "DropFiles.h"
#include "RecordingMciPlatform.h"
#include "ScriptedDialogs.h"
#include "SessionBus.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using player::RecordingPlayer;

namespace {

constexpr int kPatienceMs = 20000;
const QString Path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The window over the recording player, three songs in its list.
struct Window {
    RecordingPlayer player;
    ScriptedDialogs dialogs;
    RecordingMciPlatform media;
    app::frmMain form{player, media, dialogs};
    nowplaying::NowPlaying nowPlaying{form.core(), player, {}, 5000};

    Window()
    {
        form.endProgram = [] {};
        form.Form_Load();
        // Only a.ogg has an "artist - title" title and a length, b.ogg has a plain title, and
        // c.ogg has neither, so the metadata checks can see absent fields.
        player.setTitle("/m/a.ogg", "Band - First");
        player.setLength("/m/a.ogg", 185);
        player.setTitle("/m/b.ogg", "Second");
        EXPECT_EQ(dropFiles(form.pls, {"/m/a.ogg", "/m/b.ogg", "/m/c.ogg"}), 0);
    }
    // The calls that change the player, without the reads.
    QStringList writes() const { return player.calls().filter(QRegularExpression("^(?!.* -> )")); }
    void onAir()
    {
        form.cmdStartQueue->click();
        // Zero from onAir() means nothing is on air, so this waits until the queue has really
        // started a song.
        EXPECT_TRUE(QTest::qWaitFor([this] { return form.core().onAir() != 0; }, kPatienceMs));
    }
};

// The console on a private bus, and a client of the bus that reads and drives it.
struct Desktop {
    SessionBus bus;
    // The client and the console use two separately named connections, so every call really
    // travels over the bus; `bus` is declared first because both connections come from it.
    QDBusConnection client = bus.connect(QStringLiteral("desktop-client"));
    Window window;
    app::Mpris mpris{window.form, window.player, window.nowPlaying, bus.connect(QStringLiteral("desktop-console"))};

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(mpris.serviceName(), Path, interface, method);
        message.setArguments(arguments);
        // The console answers on this thread: its loop runs while the call waits.
        const QDBusMessage reply = client.call(message, QDBus::BlockWithGui);
        QCoreApplication::processEvents(); // what the call set going
        return reply;
    }
    QVariant property(const QString &name, const QString &interface = PlayerInterface)
    {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        // Get wraps the value in a QDBusVariant; a failed call has no arguments, so an invalid
        // QVariant comes back and toBool() reads false.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Metadata arrives as a QDBusArgument holding a map, which qdbus_cast turns into a
    // QVariantMap.
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(property(QStringLiteral("Metadata"))); }
};

// What a panel hears: each song's title and each status, in order.
class Listener : public QObject {
    Q_OBJECT

public:
    QStringList titles, statuses;

public slots:
    // The arguments are the interface, the changed properties and the invalidated names; a change
    // without Metadata or PlaybackStatus adds nothing, and a Metadata change without a title adds
    // an empty string.
    void changed(const QString &, const QVariantMap &properties, const QStringList &)
    {
        if (properties.contains("Metadata"))
            titles << qdbus_cast<QVariantMap>(properties.value("Metadata")).value("xesam:title").toString();
        if (properties.contains("PlaybackStatus"))
            statuses << properties.value("PlaybackStatus").toString();
    }
};

} // namespace

TEST(Mpris, TheDesktopSeesTheSongOnAirAsItChanges)
{
    Desktop d;
    ASSERT_FALSE(d.mpris.serviceName().isEmpty()) << d.bus.address().toStdString();
    EXPECT_EQ(d.mpris.serviceName(), "org.mpris.MediaPlayer2.tarvika");
    EXPECT_EQ(d.property("CanSeek").toBool(), false);
    EXPECT_EQ(d.property("CanGoNext").toBool(), true);
    EXPECT_EQ(d.property("CanRaise", "org.mpris.MediaPlayer2").toBool(), true);
    EXPECT_EQ(d.property("PlaybackStatus").toString(), "Stopped");
    // A panel hears of each change without asking.
    Listener heard;
    // The SLOT signature must match the signal's arguments, or the connection fails and this
    // assertion stops the test.
    ASSERT_TRUE(d.client.connect(d.mpris.serviceName(), Path, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                 &heard, SLOT(changed(QString, QVariantMap, QStringList))));

    d.window.onAir();
    QVariantMap m;
    // The assignment inside the lambda keeps the last metadata read for the checks that follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (m = d.metadata()).value("xesam:title") == "First"; }, kPatienceMs));
    // "Band - First" is expected to be split into the artist Band and the title First.
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Band"});
    EXPECT_EQ(m.value("xesam:url").toString(), "file:///m/a.ogg");
    // MPRIS lengths are in microseconds: 185 s × 1,000,000 = 185,000,000.
    EXPECT_EQ(m.value("mpris:length").toLongLong(), 185LL * 1000000);
    EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(),
              QStringLiteral("/org/tarvika/entry/%1").arg(d.window.form.core().onAir()));
    EXPECT_EQ(d.property("PlaybackStatus").toString(), "Playing");
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.titles == QStringList{"First"}; }, kPatienceMs))
        << heard.titles.join(',').toStdString();
    EXPECT_EQ(heard.statuses, QStringList{"Playing"});

    // b.ogg's title has no " - " and no length was set, so its metadata must lack both an artist
    // and a length.
    d.window.player.endSong();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (m = d.metadata()).value("xesam:title") == "Second"; }, kPatienceMs))
        << m.value("xesam:title").toString().toStdString();
    EXPECT_FALSE(m.contains("xesam:artist"));
    EXPECT_FALSE(m.contains("mpris:length")); // not known
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.titles == QStringList{"First", "Second"}; }, kPatienceMs));

    const QDBusMessage refused =
        d.call(PlayerInterface, QStringLiteral("OpenUri"), {QStringLiteral("file:///m/other.ogg")});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.NotSupported");
}

TEST(Mpris, EachMethodDoesWhatItsButtonDoes)
{
    enum class Before { Playing, Paused, Stopped };
    const struct {
        const char *method;
        Before before;
        // The control whose player calls the method must reproduce; an empty function means the
        // method must cause no player calls at all.
        std::function<void(app::frmMain &)> button; // nothing: the method does nothing then
    } cases[] = {
        {"Next", Before::Playing, [](app::frmMain &f) { f.cmdSkipNext->click(); }},
        {"Previous", Before::Playing, [](app::frmMain &f) { f.cmdSkipBack->click(); }},
        {"Stop", Before::Playing, [](app::frmMain &f) { f.cmdStopAll->click(); }},
        {"Pause", Before::Playing, [](app::frmMain &f) { f.mnuPlsPause->trigger(); }},
        {"PlayPause", Before::Playing, [](app::frmMain &f) { f.mnuPlsPause->trigger(); }},
        {"PlayPause", Before::Paused, [](app::frmMain &f) { f.mnuPlsPause->trigger(); }},
        {"Play", Before::Paused, [](app::frmMain &f) { f.mnuPlsPause->trigger(); }},
        {"Play", Before::Stopped, [](app::frmMain &f) { f.cmdPlay->click(); }},
        {"PlayPause", Before::Stopped, [](app::frmMain &f) { f.cmdPlay->click(); }},
        {"Play", Before::Playing, {}},
        {"Pause", Before::Stopped, {}},
    };
    for (const auto &c : cases) {
        const std::string name = std::string(c.method) + " when " +
                                 (c.before == Before::Playing  ? "playing"
                                  : c.before == Before::Paused ? "paused"
                                                               : "stopped");
        // `clicked` is a second window off the bus; both are brought to the same state and their
        // logs cleared, so only what the method or the control causes is compared.
        Desktop d;
        Window clicked;
        for (Window *w : {&d.window, &clicked}) {
            w->onAir();
            if (c.before == Before::Paused)
                w->form.mnuPlsPause->trigger();
            if (c.before == Before::Stopped)
                w->form.cmdStopAll->click();
            w->player.clearCalls();
        }
        const QDBusMessage reply = d.call(PlayerInterface, c.method);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << name << ": " << reply.errorMessage().toStdString();
        if (c.button) {
            // The method's effects can arrive through the event loop, so this waits for them; it
            // waits only when writes are expected, since in the do-nothing cases it would only
            // time out.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !d.window.writes().isEmpty(); }, kPatienceMs)) << name;
            c.button(clicked.form);
        }
        // Lets the clicked control's queued effects happen before the two logs are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.window.writes(), clicked.writes()) << name;
        // The same dialogs must appear for the method as for the control.
        EXPECT_EQ(d.window.dialogs.messages.size(), clicked.dialogs.messages.size()) << name;
    }
}

TEST(Mpris, WithoutABusTheConsoleRunsOnSilently)
{
    Window w;
    // A connection that was never opened gives no bus, so the service gets no name and is expected
    // to cause no error.
    app::Mpris mpris(w.form, w.player, w.nowPlaying, QDBusConnection(QStringLiteral("no bus")));
    EXPECT_TRUE(mpris.serviceName().isEmpty());
    w.onAir();
    EXPECT_TRUE(w.writes().contains("StartPlayback"));
}

#include "Mpris_test.moc"
