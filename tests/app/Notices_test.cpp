// The notices apart from the strip that shows them.
#include "app/Notices.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using app::Notices;

TEST(Notices, EachIsJournalledRenewedNotPiledAndGoesWhenDismissedOrWhenItsConditionEnds)
{
    // The clock is the captured `now`, so advancing it decides each notice's timestamp.
    QDateTime now(QDate(2026, 12, 17), QTime(14, 0, 0));
    QStringList journal;
    Notices notices([&] { return now; }, [&](const QString &line) { journal << line; });
    QSignalSpy appeared(&notices, &Notices::appeared);

    notices.add("The Music Player Daemon did not answer in time.", Notices::Severity::Error, "player");
    now = now.addSecs(5);
    const int folder = notices.add("The as-run folder /srv/as-run cannot be written.", Notices::Severity::Warning);
    EXPECT_EQ(notices.summary(), "2 notices \u00b7 latest: 14:00:05  The as-run folder /srv/as-run cannot be written.");
    now = now.addSecs(5);
    // The same text under the same key renews the first notice, making it (×2) with the latest
    // time, and does not announce it again, yet the journal still gets a third line.
    notices.add("The Music Player Daemon did not answer in time.", Notices::Severity::Error, "player");
    EXPECT_EQ(notices.all().size(), 2);
    EXPECT_EQ(appeared.size(), 2); // the same failure again is not announced again
    EXPECT_EQ(Notices::line(notices.all()[0]), "14:00:10  The Music Player Daemon did not answer in time.  (\u00d72)");
    EXPECT_EQ(journal,
              QStringList({"2026-12-17T14:00:00 tarvika: error: The Music Player Daemon did not answer in time.",
                           "2026-12-17T14:00:05 tarvika: warning: The as-run folder /srv/as-run cannot be "
                           "written.",
                           "2026-12-17T14:00:10 tarvika: error: The Music Player Daemon did not answer in "
                           "time."}));

    // resolve removes the notices added under that key; one added without a key is untouched even
    // by resolve("").
    notices.resolve("player");
    ASSERT_EQ(notices.all().size(), 1);
    EXPECT_EQ(notices.all()[0].id, folder);
    notices.resolve(""); // nothing can tell that this one ended
    EXPECT_EQ(notices.all().size(), 1);
    notices.dismiss(folder);
    EXPECT_TRUE(notices.isEmpty());
    // With no notices the summary is empty.
    EXPECT_EQ(notices.summary(), "");

    // A text of several lines reads as one.
    notices.add("2 of 3 files were not added:\nThe playlist is full", Notices::Severity::Warning);
    // A single notice's summary has no count, and its line break reads as " — ".
    EXPECT_EQ(notices.summary(), "14:00:10  2 of 3 files were not added: \u2014 The playlist is full");
}
