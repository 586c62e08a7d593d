#include "player/mpd/QueuePlan.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

using player::QueueEdit;
using player::QueuePlan;

namespace {

struct Case {
    const char *name;
    QStringList current; // a trailing "!" marks a file the daemon refused
    int onAir;
    QStringList wanted;
    int edits;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

struct Daemon {
    QStringList paths;
    std::vector<int> ids;
};

// Applies the edits as the daemon would.
Daemon apply(Daemon daemon, const QueuePlan &plan, const std::vector<QString> &wanted)
{
    int nextId = 1000;
    for (const QueueEdit &e : plan.edits) {
        switch (e.kind) {
        case QueueEdit::Delete:
            EXPECT_LT(e.from, e.to);
            EXPECT_LE(e.to, daemon.paths.size());
            daemon.paths.remove(e.from, e.to - e.from);
            daemon.ids.erase(daemon.ids.begin() + e.from, daemon.ids.begin() + e.to);
            break;
        case QueueEdit::Move: {
            EXPECT_LE(e.from + e.count, daemon.paths.size());
            EXPECT_LE(e.to + e.count, daemon.paths.size());
            const QStringList paths = daemon.paths.mid(e.from, e.count);
            const std::vector<int> ids(daemon.ids.begin() + e.from, daemon.ids.begin() + e.from + e.count);
            daemon.paths.remove(e.from, e.count);
            daemon.ids.erase(daemon.ids.begin() + e.from, daemon.ids.begin() + e.from + e.count);
            for (int k = 0; k < e.count; ++k) {
                daemon.paths.insert(e.to + k, paths[k]);
                daemon.ids.insert(daemon.ids.begin() + e.to + k, ids[k]);
            }
            break;
        }
        case QueueEdit::Add:
            EXPECT_LE(e.to, daemon.paths.size());
            daemon.paths.insert(e.to, wanted[e.wanted]);
            daemon.ids.insert(daemon.ids.begin() + e.to, nextId++);
            break;
        }
    }
    return daemon;
}

class QueuePlanTest : public ::testing::TestWithParam<Case> {};

TEST_P(QueuePlanTest, reachesTheWantedListWithTheFewestEditsAndKeepsTheSongOnAir)
{
    const Case &c = GetParam();
    std::vector<QString> current;
    std::vector<bool> onDaemon;
    Daemon daemon;
    for (QString path : c.current) {
        const bool refused = path.endsWith('!');
        path.remove('!');
        if (!refused) {
            daemon.paths << path;
            daemon.ids.push_back(int(current.size()));
        }
        current.push_back(path);
        onDaemon.push_back(!refused);
    }
    const std::vector<QString> wanted(c.wanted.begin(), c.wanted.end());

    // Entries are keyed by identity; the letters stand for them, a letter twice for one key twice.
    QHash<QString, ui::EntryId> ids;
    const auto keys = [&ids](const std::vector<QString> &names) {
        std::vector<ui::EntryId> keys;
        for (const QString &name : names) {
            if (!ids.contains(name))
                ids.insert(name, ui::EntryId(ids.size() + 1));
            keys.push_back(ids.value(name));
        }
        return keys;
    };
    const QueuePlan plan = QueuePlan::make(keys(current), onDaemon, c.onAir, keys(wanted));
    const Daemon after = apply(daemon, plan, wanted);

    // The daemon holds the wanted list, less the refused entries that are kept.
    QStringList expected;
    for (size_t j = 0; j < wanted.size(); ++j) {
        ASSERT_LT(plan.source[j], int(current.size()));
        if (plan.source[j] >= 0) {
            EXPECT_EQ(current[plan.source[j]], wanted[j]);
        }
        if (plan.source[j] < 0 || onDaemon[plan.source[j]])
            expected << wanted[j];
    }
    EXPECT_EQ(after.paths, expected);
    EXPECT_EQ(int(plan.edits.size()), c.edits);

    if (c.onAir >= 0 && c.wanted.contains(current[c.onAir])) {
        const auto kept = std::find(plan.source.begin(), plan.source.end(), c.onAir);
        ASSERT_NE(kept, plan.source.end()) << "the song on air was deleted";
        EXPECT_NE(std::find(after.ids.begin(), after.ids.end(), c.onAir), after.ids.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueuePlanTest,
    ::testing::Values(Case{"same_list", {"a", "b", "c"}, 1, {"a", "b", "c"}, 0},
                      Case{"append", {"a", "b"}, 0, {"a", "b", "c"}, 1}, Case{"from_empty", {}, -1, {"a", "b"}, 2},
                      Case{"to_empty_in_one_range", {"a", "b", "c"}, -1, {}, 1},
                      Case{"delete_one", {"a", "b", "c", "d"}, 3, {"a", "c", "d"}, 1},
                      Case{"delete_a_range", {"a", "b", "c", "d", "e"}, 0, {"a", "e"}, 1},
                      Case{"drag_last_to_first", {"a", "b", "c", "d"}, 3, {"d", "a", "b", "c"}, 1},
                      Case{"reverse", {"a", "b", "c", "d"}, 1, {"d", "c", "b", "a"}, 3},
                      Case{"on_air_file_twice", {"a"}, 0, {"a", "a"}, 1},
                      Case{"duplicate_on_air_kept", {"a", "x", "a"}, 2, {"a"}, 1},
                      Case{"head_copy_given_to_on_air", {"a", "a"}, 1, {"a"}, 1},
                      Case{"duplicate_removed_from_head", {"a", "b", "a"}, -1, {"b", "a"}, 1},
                      Case{"others_replaced_around_on_air", {"x", "a", "y"}, 1, {"p", "a", "q"}, 4},
                      Case{"run_before_on_air_moved_at_once", {"a", "x"}, 1, {"p", "q", "r", "a", "s", "x", "t"}, 6},
                      Case{"on_air_dropped", {"a", "b"}, 1, {"c"}, 2},
                      Case{"refused_entry_costs_nothing", {"a", "b!", "c"}, 0, {"a", "b", "c", "d"}, 1},
                      Case{"refused_entry_dropped", {"a", "b!", "c"}, 0, {"a", "c"}, 0},
                      Case{"add_after_refused", {"b!", "c"}, -1, {"a", "b", "c"}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
