#include "player/PlaylistEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using player::PlaylistEdit;

namespace {

struct Entry {
    QString path;
    int id;
};

// Carries the steps out as the engine does, on entries with identities, and checks that
// the entry on air (id 0) survives every step but the removal that replaces it.
struct Engine {
    std::vector<Entry> list;
    int nextId = 1;

    Engine(const QStringList &paths, int onAir)
    {
        for (int i = 0; i < paths.size(); ++i)
            list.push_back({paths[i], i == onAir ? 0 : nextId++});
    }

    int indexOf(int id) const
    {
        const auto it = std::find_if(list.begin(), list.end(), [id](const Entry &e) { return e.id == id; });
        return it == list.end() ? -1 : int(it - list.begin());
    }

    QStringList paths() const
    {
        QStringList out;
        for (const Entry &e : list)
            out << e.path;
        return out;
    }

    // Returns the id the engine goes on with when the entry on air is removed (-1: none).
    int apply(const PlaylistEdit &edit, const QStringList &to)
    {
        int successor = -2;
        const auto &steps = edit.steps();
        for (size_t s = 0; s < steps.size(); ++s) {
            const PlaylistEdit::Step &step = steps[s];
            switch (step.kind) {
            case PlaylistEdit::Kind::ClearOthers:
                std::erase_if(list, [](const Entry &e) { return e.id != 0; });
                break;
            case PlaylistEdit::Kind::Remove:
                if (step.index < 0 || step.index >= int(list.size()))
                    throw std::logic_error("removal outside the list");
                if (list[step.index].id == 0) {
                    if (!edit.replacesOnAir() || s + 1 != steps.size())
                        throw std::logic_error("the entry on air was removed");
                    successor = step.index + 1 < int(list.size()) ? list[step.index + 1].id : -1;
                }
                list.erase(list.begin() + step.index);
                break;
            case PlaylistEdit::Kind::Append:
                list.push_back({to[step.index], nextId++});
                break;
            case PlaylistEdit::Kind::Move: {
                if (step.index < 0 || step.index >= int(list.size()) || step.to < 0 || step.to > int(list.size()))
                    throw std::logic_error("move outside the list");
                const Entry moved = list[step.index];
                const int target = step.to < int(list.size()) ? list[step.to].id : -1;
                list.erase(list.begin() + step.index);
                list.insert(target < 0 ? list.end() : list.begin() + indexOf(target), moved);
                break;
            }
            }
        }
        return successor;
    }
};

// Plans, carries out and checks one rewrite; returns the number of steps.
size_t rewrite(const QStringList &from, const QStringList &to, int onAir)
{
    SCOPED_TRACE(
        ("from " + from.join(',') + " to " + to.join(',') + " on air " + QString::number(onAir)).toStdString());
    const PlaylistEdit edit = PlaylistEdit::plan(from, to, onAir);
    Engine engine(from, onAir);
    const int successor = engine.apply(edit, to);
    EXPECT_EQ(engine.paths(), to);
    const bool fileStays = onAir >= 0 && to.contains(from[onAir]);
    EXPECT_EQ(edit.replacesOnAir(), onAir >= 0 && !fileStays);
    if (fileStays) {
        EXPECT_EQ(edit.onAirAfter(), engine.indexOf(0));
        EXPECT_EQ(edit.mapIndex(onAir), edit.onAirAfter());
    } else {
        EXPECT_EQ(edit.onAirAfter(), -1);
    }
    if (edit.replacesOnAir()) {
        // The engine goes on with the entry that took the place of the one on air.
        const int next = edit.mapIndex(onAir);
        EXPECT_EQ(successor, next < 0 || next >= int(engine.list.size()) ? -1 : engine.list[next].id);
    }
    return edit.steps().size();
}

QStringList letters(const char *text)
{
    QStringList out;
    for (const char *c = text; *c; ++c)
        out << QString(QChar(*c));
    return out;
}

} // namespace

TEST(PlaylistEdit, RewritesTouchOnlyWhatChanged)
{
    struct Case {
        const char *from, *to;
        int onAir;
        size_t maxSteps;
    };
    const Case cases[] = {
        {"abc", "abc", 1, 0},  // the same list again
        {"abc", "abcd", 1, 1}, // a row added
        {"abc", "bc", 1, 1},   // another row deleted
        {"abcdefghij", "abdefghij", 9, 1},
        {"", "ab", -1, 2},        // into an empty list
        {"abc", "", -1, 1},       // cleared, nothing on air
        {"abc", "xbyz", 1, 5},    // cleared and rewritten, the song on air still in it
        {"abc", "abcb", 1, 1},    // the file on air added a second time
        {"bab", "ab", 2, 1},      // the first of two copies deleted, the second on air
        {"bab", "ab", 0, 3},      // the copy on air deleted, another copy stays
        {"abcde", "dabce", 3, 8}, // the row on air dragged to the top
        {"abcde", "dabce", 0, 8}, // another row dragged above the one on air
        {"abcd", "axbcd", 2, 2},  // a row inserted above the one on air
        {"xabcdefghij", "yzabcdefghij", 5, 5},
        {"abc", "cba", -1, 4}, // reversed, nothing on air
    };
    for (const Case &c : cases)
        EXPECT_LE(rewrite(letters(c.from), letters(c.to), c.onAir), c.maxSteps) << c.from << " -> " << c.to;
}

TEST(PlaylistEdit, ReplacesTheEntryOnAirWhenItsFileIsGone)
{
    rewrite(letters("abc"), letters("ac"), 1);  // goes on with c
    rewrite(letters("abc"), letters("ab"), 2);  // nothing after it: stops
    rewrite(letters("abc"), letters(""), 0);    // cleared
    rewrite(letters("abc"), letters("xyz"), 1); // goes on with y
}

// Keyed by identity, the same file twice is two entries: the copy on air is the one followed.
TEST(PlaylistEdit, IdentitiesTellCopiesOfAFileApart)
{
    const QList<quint64> jajb{1, 2, 3, 4}; // J A J B, the second J on air
    const PlaylistEdit withoutIt = PlaylistEdit::plan(jajb, {1, 2, 4}, 2);
    EXPECT_TRUE(withoutIt.replacesOnAir());
    EXPECT_EQ(withoutIt.mapIndex(2), 2); // B took its place

    const PlaylistEdit lastToTop = PlaylistEdit::plan({1, 2, 3}, {3, 1, 2}, 0); // J a J, the first J on air
    EXPECT_FALSE(lastToTop.replacesOnAir());
    EXPECT_EQ(lastToTop.onAirAfter(), 1);
}

TEST(PlaylistEdit, RandomRewritesKeepEveryPromise)
{
    std::mt19937 random(20240611);
    const auto randomList = [&random] {
        QStringList list;
        const int length = std::uniform_int_distribution(0, 9)(random);
        for (int i = 0; i < length; ++i)
            list << QString(QChar('a' + std::uniform_int_distribution(0, 4)(random))); // few letters: many copies
        return list;
    };
    for (int round = 0; round < 3000; ++round) {
        const QStringList from = randomList();
        QStringList to = randomList();
        if (round % 3 == 0) { // often a small edit of the old list
            to = from;
            if (!to.isEmpty())
                to.removeAt(std::uniform_int_distribution(0, int(to.size()) - 1)(random));
            to.insert(std::uniform_int_distribution(0, int(to.size()))(random), QStringLiteral("z"));
        }
        const int onAir = from.isEmpty() ? -1 : std::uniform_int_distribution(-1, int(from.size()) - 1)(random);
        rewrite(from, to, onAir);
        if (testing::Test::HasFailure())
            return;
    }
}
