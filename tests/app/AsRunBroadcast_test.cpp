// The as-run log of a broadcast run from the main window on each real player.
#include "CsvReader.h"
#include "PlayerEngine.h"
#include "ScriptedDialogs.h"
#include "ToneFiles.h"
#include "UiPrinters.h"
#include "app/frmMain.h"
#include "asrun/AsRunLog.h"
#include "mci/device/MciInterpreter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Patience = 30000; // ms: generous, the machine may be busy

class AsRunBroadcast : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        a = tones.make("a.ogg", 3, "Alpha", "Band");
        b = tones.make("b, \"ä\".ogg", 3, "Beta");
        c = tones.make("c.ogg", 40, "Gamma", {}, 330);
        d = tones.make("d.flac", 3);
        engine = PlayerEngine::start(GetParam());
        form = std::make_unique<app::frmMain>(*engine.player, media, dialogs);
        form->endProgram = [] {};
        form->Form_Load();
        ASSERT_TRUE(form->Loaded());
        form->keepAsRunLog(log);
    }
    void TearDown() override
    {
        form.reset();
        engine.player.reset();
    }

    void drop(const QStringList &files)
    {
        ui::DataObject data{files};
        ui::Long effect = 1;
        ui::Integer button = 1, shift = 0;
        float x = 0, y = 0;
        form->pls.events.OLEDragDrop(data, effect, button, shift, x, y);
    }
    bool waitOnAir(const QString &file)
    {
        player::Player &p = *engine.player;
        // Heard for a moment, as an operator would hear it before the next command.
        return QTest::qWaitFor(
            [&] { return p.PlayState() == player::Playing && p.CurrentFileName() == file && p.Position() > 300; },
            Patience);
    }
    bool waitStopped()
    {
        return QTest::qWaitFor([&] { return engine.player->PlayState() == player::Stopped; }, Patience);
    }
    // Every row of every day's file, oldest first, without the headers.
    QList<QStringList> rows()
    {
        QList<QStringList> all;
        for (const QString &name : QDir(dir.path()).entryList({"*.csv"}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bool ok = false;
            const QList<QStringList> records = CsvReader::read(file.readAll(), ok);
            EXPECT_TRUE(ok) << name.toStdString();
            EXPECT_EQ(records.value(0), asrun::AsRunLog::header());
            all += records.mid(1);
        }
        return all;
    }

    ToneFiles tones;
    QString a, b, c, d;
    QTemporaryDir dir;
    asrun::AsRunLog log{dir.path()};
    PlayerEngine engine;
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    std::unique_ptr<app::frmMain> form;
};

} // namespace

TEST_P(AsRunBroadcast, EverySongThatWentOnAirIsOneRowWithHowItEnded)
{
    drop({a, b, c, d});
    form->cmdStartQueue_Click();
    ASSERT_TRUE(waitOnAir(a));
    form->cmdSkipNext_Click();
    ASSERT_TRUE(waitOnAir(b));
    form->cmdSkipBack_Click();
    ASSERT_TRUE(waitOnAir(a));
    ASSERT_TRUE(waitOnAir(b)); // a plays to its end, then b
    ASSERT_TRUE(waitOnAir(c));
    form->Command2_Click(); // copying the list back moves the player's position off the song on air
    QTest::qWait(1200);     // ticks look at it meanwhile
    form->pls.SelectIndex(1);
    form->pls.rowDoubleClick(1);
    ASSERT_TRUE(waitOnAir(a));
    form->cmdStopAndPause_Click();
    ASSERT_TRUE(waitStopped());
    form->cmdPlay_Click();
    ASSERT_TRUE(waitOnAir(b));
    form->cmdStopAll_Click();
    ASSERT_TRUE(waitStopped());
    form->cmdPlay_Click();
    ASSERT_TRUE(waitOnAir(b));
    form->mnuFileExit_Click();

    const QList<QStringList> logged = rows();
    const struct {
        QString title, file, length, ended;
    } expected[] = {
        {"Band - Alpha", a, "3", "skipped"}, {"Beta", b, "3", "skipped"},       {"Band - Alpha", a, "3", "finished"},
        {"Beta", b, "3", "finished"},        {"Gamma", c, "40", "skipped"},     {"Band - Alpha", a, "3", "finished"},
        {"Beta", b, "3", "stopped"},         {"Beta", b, "3", "program ended"},
    };
    ASSERT_EQ(logged.size(), qsizetype(std::size(expected))) << testing::PrintToString(logged);
    QDateTime lastEnd;
    for (qsizetype i = 0; i < logged.size(); ++i) {
        const QStringList &row = logged[i];
        const auto &e = expected[i];
        ASSERT_EQ(row.size(), 7);
        EXPECT_EQ(row.mid(3), (QStringList{e.length, e.title, e.file, e.ended})) << "row " << i;
        const QDateTime started = QDateTime::fromString(row[0], Qt::ISODate);
        const QDateTime ended = QDateTime::fromString(row[1], Qt::ISODate);
        ASSERT_TRUE(started.isValid() && ended.isValid()) << row[0].toStdString() << " " << row[1].toStdString();
        EXPECT_LE(started, ended);
        if (lastEnd.isValid()) {
            EXPECT_LE(lastEnd.addSecs(-1), started) << "row " << i << " overlaps the one before";
        }
        lastEnd = ended;
        if (e.ended == "finished") { // the whole song, give or take the second the times are kept to
            EXPECT_NEAR(row[2].toInt(), 3, 1) << "row " << i;
        }
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Players, AsRunBroadcast, ::testing::Values("mpv", "mpd"),
                         [](const auto &info) { return info.param; });

TEST(AsRunBroadcastDaemon, ASongOnAirWhenTheDaemonGoesIsLoggedAsPlayerLost)
{
    ToneFiles tones;
    const QString c = tones.make("c.ogg", 40, "Gamma");
    QTemporaryDir dir;
    asrun::AsRunLog log(dir.path());
    PlayerEngine engine = PlayerEngine::start("mpd");
    ScriptedDialogs dialogs;
    MciInterpreter media{MediaDeviceOptions{"null", {}}};
    app::frmMain form(*engine.player, media, dialogs);
    form.endProgram = [] {};
    form.Form_Load();
    form.keepAsRunLog(log);
    ui::DataObject data{{c}};
    ui::Long effect = 1;
    ui::Integer button = 1, shift = 0;
    float x = 0, y = 0;
    form.pls.events.OLEDragDrop(data, effect, button, shift, x, y);
    form.cmdStartQueue_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.player->Position() > 300; }, Patience));
    engine.daemon->kill();

    QFile file;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList days = QDir(dir.path()).entryList({"*.csv"});
            return !days.isEmpty() && (file.setFileName(dir.filePath(days[0])), true);
        },
        Patience));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool ok = false;
    const QList<QStringList> records = CsvReader::read(file.readAll(), ok);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].mid(3), (QStringList{"40", "Gamma", c, "player lost"}));
}
