/*
 * Drives NowPlaying through an Air fixture: a Broadcast core over a RecordingPlayer is given a
 * list of songs, each nextSong() puts the next one on air, and local HTTP, UDP and file receivers
 * capture what each configured output sends. The tests check that each song reaches each output
 * once with its fields escaped for that output. They also check that a receiver which never
 * answers delays neither the others nor the next song. A failing output raises failed once, is
 * retried at every song, and raises recovered when it works again.
 */
#include "nowplaying/NowPlaying.h"
#include "player/RecordingPlayer.h"

#include "NowPlayingReceivers.h"
#include "TestFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using nowplaying::NowPlaying;
using nowplaying::OutputSetting;
using Kind = nowplaying::OutputSetting::Kind;

namespace {

// Upper bound in milliseconds for every wait; each wait ends as soon as its condition holds, so
// the large value only costs time when a test fails.
constexpr int kPatienceMs = 20000;

struct Song {
    QString title;
    int seconds;
};

// Titles that break a careless output: quotes, &, a URL's own characters, non-ASCII and line breaks.
const std::vector<Song> Hostile = {
    {QString::fromUtf8("Ärzte & \"Söhne\" - Straße <1/2>"), 180},
    {QString::fromUtf8("O'Brien - 100% {title} #1? a=b&c\nline two\r\tend"), 200},
    {QString::fromUtf8("☂ 密码 𝄞 - ") + QString(70, 'x'), 95},
};

// The core over the recording player, the outputs listening to it, the clock fixed.
struct Air {
    player::RecordingPlayer player;
    broadcast::Broadcast core{player};
    std::unique_ptr<NowPlaying> nowPlaying;
    // Returned by the clock lambda, so every ends and list_ends value is this moment plus whole
    // song seconds.
    const QDateTime start{QDate(2026, 12, 17), QTime(14, 0)};

    Air(const QList<OutputSetting> &outputs, const std::vector<Song> &songs, int timeoutMs = 60000)
    {
        // Members initialise in declaration order, so core and player exist here; the clock is
        // replaced before any rows are set, so no output sees the real time.
        nowPlaying = std::make_unique<NowPlaying>(core, player, outputs, timeoutMs);
        nowPlaying->clock = [this] { return start; };
        std::vector<broadcast::Broadcast::Row> rows;
        for (size_t i = 0; i < songs.size(); ++i) {
            // Numbered from 1, so song i lives at /music/(i+1).ogg, which the file output check
            // relies on.
            const QString path = QStringLiteral("/music/%1.ogg").arg(i + 1);
            player.setTitle(path, songs[i].title);
            // Each row gets a fresh entry id and carries the same title the player was given for
            // its path.
            rows.push_back({ui::newEntryId(), path, songs[i].seconds, true, songs[i].title});
        }
        core.setRows(rows);
    }
    // The first song, then each next one, as the player reports them.
    void nextSong()
    {
        // Before anything has aired onAir() is 0, so the queue is started; after that, ending the
        // current song moves the core on.
        if (core.onAir())
            player.endSong();
        else
            core.startQueue();
        // Only confirms that some entry is on air; the tests then wait on the receivers for the
        // song they expect.
        EXPECT_TRUE(QTest::qWaitFor([this] { return core.onAir() != 0; }, kPatienceMs));
    }
};

// Reads one query parameter from a raw request target and decodes it fully, so a title that was
// escaped correctly comes back unchanged and any escaping fault shows as a mismatch.
QString queryValue(const QByteArray &target, const QString &key)
{
    return QUrlQuery(QUrl::fromEncoded(target).query(QUrl::FullyEncoded)).queryItemValue(key, QUrl::FullyDecoded);
}

// Mirrors Plain escaping of a title: each line break and tab becomes one space, so the length
// stays the same.
QString plain(QString text)
{
    text.replace('\n', ' ').replace('\r', ' ').replace('\t', ' ');
    return text;
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    // An unreadable or non-object file gives an empty object, so a wait on its title simply keeps
    // polling.
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

TEST(NowPlaying, EveryOutputTellsEverySongOnceWithItsFieldsEscapedForIt)
{
    const QTemporaryDir dir = testFolder(QStringLiteral("now-playing"));
    HttpReceiver icecast, hook;
    UdpReceiver rds;
    const QString file = dir.filePath(QStringLiteral("on-air.json"));
    // Four outputs, each with its own escaping: a file, a GET with {title} in its query, a POST
    // with a JSON body, and a UDP datagram that cuts the title at 64 characters and ends in CR LF.
    Air air({{Kind::File, file, "{title} ({length})"},
             {Kind::Http, icecast.url("/admin/metadata?mount=/live&mode=updinfo&song={title}"), {}},
             {Kind::Http, hook.url("/hook"), R"({"title":"{title}","next":"{next}","ends":"{ends}"})"},
             {Kind::Udp, rds.address(), "RT={title:64}\\r\\n"}},
            Hostile);
    ASSERT_EQ(air.nowPlaying->outputCount(), 4u);

    for (size_t i = 0; i < Hostile.size(); ++i) {
        air.nextSong();
        const QString title = Hostile[i].title;
        // The last song has no next, so its next field is expected empty.
        const QString next = i + 1 < Hostile.size() ? Hostile[i + 1].title : QString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The file is overwritten rather than appended, so its title must also match
                // before this song counts as told everywhere.
                return icecast.requests.size() > i && hook.requests.size() > i && rds.datagrams.size() > i &&
                       readJson(file).value("title").toString() == title;
            },
            kPatienceMs))
            << "song " << i + 1;

        const HttpReceiver::Request &get = icecast.requests[i];
        EXPECT_EQ(get.method, "GET");
        EXPECT_EQ(queryValue(get.target, "song"), title);
        EXPECT_EQ(queryValue(get.target, "mode"), "updinfo");

        const HttpReceiver::Request &post = hook.requests[i];
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.headers.value("content-type"), "application/json");
        const QJsonObject body = QJsonDocument::fromJson(post.body).object();
        EXPECT_EQ(body.value("title").toString(), title) << post.body.toStdString();
        EXPECT_EQ(body.value("next").toString(), next);
        // The clock never moves, so ends is start plus this song's length; for example, song 1
        // ends 180 s after start.
        EXPECT_EQ(body.value("ends").toString(), nowplaying::Song::timestamp(air.start.addSecs(Hostile[i].seconds)));

        // 64 characters: the clef is one, in two UTF-16 units.
        EXPECT_EQ(QString::fromUtf8(rds.datagrams[i].data), "RT=" + plain(title).left(i == 2 ? 65 : 64) + "\r\n");

        const QJsonObject json = readJson(file);
        EXPECT_EQ(json.value("file").toString(), QStringLiteral("/music/%1.ogg").arg(i + 1));
        EXPECT_EQ(json.value("seconds").toInt(), Hostile[i].seconds);
        // The file template is rendered with Plain escaping, so the title's line breaks are spaces
        // and {length} becomes BroadcastClock::duration of the seconds.
        EXPECT_EQ(json.value("text").toString(),
                  plain(title) + QStringLiteral(" (%1)").arg(broadcast::BroadcastClock::duration(Hostile[i].seconds)));
        EXPECT_EQ(json.value("next").toObject().value("title").toString(), next);
        // The list ends after this song and every one after it.
        long long rest = 0;
        // For i = 1 the rest is 200 + 95 = 295 s after start.
        for (size_t j = i; j < Hostile.size(); ++j)
            rest += Hostile[j].seconds;
        EXPECT_EQ(json.value("list_ends").toString(), nowplaying::Song::timestamp(air.start.addSecs(rest)));
    }
    // One message per song, and none later.
    QTest::qWait(200);
    // Any repeat after a song change would push these counts above one per song.
    EXPECT_EQ(icecast.requests.size(), Hostile.size());
    EXPECT_EQ(hook.requests.size(), Hostile.size());
    EXPECT_EQ(rds.datagrams.size(), Hostile.size());
}

TEST(NowPlaying, AReceiverThatNeverAnswersHoldsUpNeitherTheOthersNorTheNextSong)
{
    // Per the test's name, dead takes requests but never answers, while live answers normally.
    HttpReceiver dead(200, false), live;
    UdpReceiver rds;
    Air air({{Kind::Http, dead.url("/?song={title}"), {}},
             {Kind::Http, live.url("/?song={title}"), {}},
             {Kind::Udp, rds.address(), "{title}"}},
            Hostile);
    for (size_t i = 0; i < Hostile.size(); ++i) {
        air.nextSong();
        ASSERT_TRUE(QTest::qWaitFor([&] { return live.requests.size() > i && rds.datagrams.size() > i; }, kPatienceMs))
            << "song " << i + 1;
        EXPECT_EQ(queryValue(live.requests[i].target, "song"), Hostile[i].title);
    }
    // The hung one was asked at every song all the same, each time on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dead.requests.size() == Hostile.size(); }, kPatienceMs));
}

TEST(NowPlaying, AFailingOutputIsSaidOnceTriedWithEachSongAndSaidToWorkAgain)
{
    const QTemporaryDir dir = testFolder(QStringLiteral("now-playing"));
    const QString folder = dir.filePath(QStringLiteral("not yet"));
    HttpReceiver refusing(500), hung(200, false);
    Air air({{Kind::File, folder + "/on-air.json", "{title}"},
             {Kind::Http, refusing.url("/?s={title}"), {}},
             {Kind::Http, hung.url("/?s={title}"), {}}},
            Hostile, 1000);
    QSignalSpy failed(air.nowPlaying.get(), &NowPlaying::failed);
    QSignalSpy recovered(air.nowPlaying.get(), &NowPlaying::recovered);

    air.nextSong();
    // All three outputs fail on the first song: the folder does not exist yet, one server answers
    // 500, and one never answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 3; }, kPatienceMs));
    QHash<QString, QString> said; // the outputs answer in any order
    for (const QList<QVariant> &f : failed)
        said.insert(f[0].toString(), f[1].toString());
    EXPECT_TRUE(said["now playing 1"].startsWith("Now playing to " + folder + "/on-air.json failed: "))
        << said["now playing 1"].toStdString();
    // The failure text names only the URL's path, not the rendered query.
    EXPECT_EQ(said["now playing 2"], "Now playing to " + refusing.url("/") + " failed: the server answered 500 Status");
    EXPECT_EQ(said["now playing 3"], "Now playing to " + hung.url("/") + " failed: no answer within the timeout (1 s)");

    air.nextSong();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return refusing.requests.size() == 2 && hung.requests.size() == 2; }, kPatienceMs));
    QTest::qWait(1500);          // the hung request's timeout, so that it could be said again
    EXPECT_EQ(failed.size(), 3); // it is not

    // Creating the folder lets the file output succeed on the third song, which must raise
    // recovered for that output alone.
    ASSERT_TRUE(QDir().mkpath(folder));
    air.nextSong();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recovered.size() == 1; }, kPatienceMs));
    EXPECT_EQ(recovered[0][0].toString(), "now playing 1");
    // The third song's title in the file shows that the retry wrote it.
    EXPECT_EQ(readJson(folder + "/on-air.json").value("title").toString(), Hostile[2].title);
}
