/*
 * Tests the playlist widget's accessibility: the list exposes one list-item child per row, and
 * each row's name joins its position, title and length with a state suffix. The path goes into the
 * row's description. ShownList shows and activates a window with three rows, since focus only
 * follows in an active window. Because notifications arrive only after the event loop turns, the
 * tests wait with toldWhen before reading what the AccessibleEvents recorder heard, then clear it
 * before the next step.
 */
#include "controls/stdss/StdSSWidget.h"

#include "AccessibleEvents.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The longest qWaitFor may take in milliseconds; a wait ends as soon as its condition holds.
constexpr int kPatienceMs = 10000;

// A shown, active list of three songs, the last one's length not known yet.
struct ShownList {
    StdSSWidget w;
    stdSS &pls = w.control();
    QAccessibleInterface *iface = nullptr;

    ShownList()
    {
        w.resize(300, 200);
        w.show();
        w.activateWindow();
        // Focus tests need the window active, so construction waits for that before adding rows.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        pls.AddItem("/m/1.ogg", {}, "Lena Vos - Harbour Lights", "3:45", 225);
        pls.AddItem("/m/2.ogg", {}, "Jingle", "0:07", 7);
        pls.AddItem("/m/3.ogg", {}, "*LOADING*", "?:??", 1);
        iface = QAccessible::queryAccessibleInterface(&w);
    }
    // Playlist rows count from 1 but accessible children from 0, hence row - 1.
    QString name(int row) const { return iface->child(row - 1)->text(QAccessible::Name); }
    QAccessible::State state(int row) const { return iface->child(row - 1)->state(); }
};

// What a listener is told waits for the turn of the event loop after the change.
bool toldWhen(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, kPatienceMs); }

} // namespace

TEST(StdSSAccessible, AListOfRowsNamedAsAListenerHearsThem)
{
    ShownList l;
    ASSERT_NE(l.iface, nullptr);
    EXPECT_EQ(l.iface->role(), QAccessible::List);
    EXPECT_EQ(l.iface->text(QAccessible::Name), "Playlist");
    ASSERT_EQ(l.iface->childCount(), 3);
    // A child index past the last row gives no interface.
    EXPECT_EQ(l.iface->child(3), nullptr);

    l.pls.NePredvajaj = true;
    l.pls.Play(1);
    l.pls.NePredvajaj = false;
    l.pls.setSkipped(2, true);
    l.pls.SelectIndex(2);
    // A name reads "i of n, title, length" plus ", on air" for the played row or ", skipped" for a
    // skipped one; being selected adds nothing to it.
    EXPECT_EQ(l.name(1), "1 of 3, Lena Vos - Harbour Lights, 3:45, on air");
    EXPECT_EQ(l.name(2), "2 of 3, Jingle, 0:07, skipped");
    EXPECT_EQ(l.name(3), "3 of 3, *LOADING*, length not known");
    EXPECT_EQ(l.iface->child(0)->text(QAccessible::Description), "/m/1.ogg");

    const struct {
        int row;
        bool active, selected;
    } states[] = {{1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto &s : states) {
        SCOPED_TRACE(s.row);
        QAccessibleInterface *row = l.iface->child(s.row - 1);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->parent(), l.iface);
        EXPECT_EQ(l.iface->indexOfChild(row), s.row - 1);
        // Asking twice for a row must return the same pointer, so each row keeps one interface.
        EXPECT_EQ(l.iface->child(s.row - 1), row) << "one interface per row";
        EXPECT_EQ(bool(row->state().active), s.active);
        EXPECT_EQ(bool(row->state().selected), s.selected);
        EXPECT_EQ(l.iface->childAt(row->rect().center().x(), row->rect().center().y()), row);
    }
    l.w.setFocus();
    // Focus on the list shows as focus on its selected row.
    EXPECT_TRUE(l.state(2).focused);
    EXPECT_EQ(l.iface->focusChild(), l.iface->child(1));
}

TEST(StdSSAccessible, TheFocusedRowFollowsTheKeyboard)
{
    ShownList l;
    AccessibleEvents told;
    l.w.setFocus();
    l.pls.SelectIndex(1);
    // Selecting row 1 raises a Selection event only after the loop turns, so it is awaited and
    // cleared before the key press.
    ASSERT_TRUE(toldWhen([&] { return !told.names(QAccessible::Selection).isEmpty(); }));
    told.clear();

    QTest::keyClick(&l.w, Qt::Key_Down);
    ASSERT_TRUE(toldWhen([&] { return !told.names(QAccessible::Focus).isEmpty(); }));
    EXPECT_EQ(told.names(QAccessible::Focus), QStringList{"2 of 3, Jingle, 0:07"});
    EXPECT_EQ(told.names(QAccessible::Selection), QStringList{"2 of 3, Jingle, 0:07"});
    EXPECT_TRUE(l.state(2).focused && l.state(2).selected);
    EXPECT_FALSE(l.state(1).selected);

    // The list taking the focus is the selected row taking it.
    told.clear();
    l.w.clearFocus();
    l.w.setFocus();
    // The focus event for row 2 is looked for at once, without waiting for the loop.
    EXPECT_TRUE(told.names(QAccessible::Focus).contains("2 of 3, Jingle, 0:07"));
}

TEST(StdSSAccessible, ListenersHearWhatChangesInTheList)
{
    ShownList l;
    AccessibleEvents told;
    l.pls.SelectIndex(3);
    ASSERT_TRUE(toldWhen([&] { return !told.events.isEmpty(); }));

    // A title and a length learned.
    told.clear();
    l.pls.RefreshTitle("Mira Holt - Tide", 3);
    l.pls.RefreshTime(200, "3:20", 3);
    ASSERT_TRUE(toldWhen([&] { return !told.names(QAccessible::NameChanged).isEmpty(); }));
    // Both changes to row 3 yield one NameChanged event, naming the row as it finally reads.
    EXPECT_EQ(told.names(QAccessible::NameChanged), QStringList{"3 of 3, Mira Holt - Tide, 3:20"});

    // The air moves from row 1 to row 2: both rows' state and names change.
    l.pls.NePredvajaj = true;
    l.pls.Play(1);
    ASSERT_TRUE(toldWhen([&] { return !told.names(QAccessible::StateChanged).isEmpty(); }));
    told.clear();
    l.pls.Play(2);
    l.pls.NePredvajaj = false;
    // Moving the air gives two StateChanged events, one for the row losing it and one for the row
    // gaining it, each flagged as an active change.
    ASSERT_TRUE(toldWhen([&] { return told.names(QAccessible::StateChanged).size() == 2; }));
    for (const AccessibleEvents::Event &e : told.events)
        if (e.type == QAccessible::StateChanged)
            EXPECT_TRUE(e.changed.active);
    EXPECT_EQ(told.names(QAccessible::StateChanged),
              QStringList({"1 of 3, Lena Vos - Harbour Lights, 3:45", "2 of 3, Jingle, 0:07, on air"}));
    EXPECT_TRUE(l.state(2).active);
    EXPECT_FALSE(l.state(1).active);

    // Rows moved or gone: the list's children changed, and positions past its end are no rows.
    told.clear();
    // Moving row 3 to the top raises ObjectReorder and renumbers every row's name.
    l.pls.dragRow(3, 1);
    ASSERT_TRUE(toldWhen([&] { return !told.names(QAccessible::ObjectReorder).isEmpty(); }));
    EXPECT_EQ(l.name(1), "1 of 3, Mira Holt - Tide, 3:20");
    EXPECT_EQ(l.name(3), "3 of 3, Jingle, 0:07, on air");
    // The id of the interface at position 3 is kept so the test can check it is released once that
    // position no longer exists.
    const QAccessible::Id last = QAccessible::uniqueId(l.iface->child(2));
    told.clear();
    l.pls.Remove(1);
    ASSERT_TRUE(toldWhen([&] { return !told.names(QAccessible::ObjectReorder).isEmpty(); }));
    EXPECT_EQ(l.iface->childCount(), 2);
    EXPECT_EQ(l.iface->child(2), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(last), nullptr) << "a position past the end is let go";
    // After the removal the counts in the names follow the new length: "2 of 2".
    EXPECT_EQ(l.name(2), "2 of 2, Jingle, 0:07, on air");
}
