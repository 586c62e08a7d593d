#include "player/mpd/QueueMerge.h"

#include <gtest/gtest.h>
#include <string>

using player::QueueMerge;

namespace {

// Lists are written as letters, one entry each.
std::vector<ui::EntryId> entries(const std::string &letters) { return {letters.begin(), letters.end()}; }

struct Case {
    const char *name;
    std::string base, mine, theirs, merged;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class QueueMergeTest : public ::testing::TestWithParam<Case> {};

TEST_P(QueueMergeTest, keepsTheEditsOfEveryWriter)
{
    const Case &c = GetParam();
    const std::vector<ui::EntryId> merged = QueueMerge::merge(entries(c.base), entries(c.mine), entries(c.theirs));
    EXPECT_EQ(std::string(merged.begin(), merged.end()), c.merged);
}

INSTANTIATE_TEST_SUITE_P(Lists, QueueMergeTest,
                         ::testing::Values(Case{"nobodyElseWrote", "abcd", "dxba", "abcd", "dxba"},
                                           Case{"theyAddedWeAdded", "abc", "abxc", "aybc", "aybxc"},
                                           Case{"theyAddedAtTheTopWeAddedAtTheTop", "abc", "xabc", "yabc", "xyabc"},
                                           Case{"theyDeletedWhatWeKept", "abcd", "abcdx", "abd", "abdx"},
                                           Case{"theyDeletedWhatWeMoved", "abcd", "cabd", "abd", "abd"},
                                           Case{"theyDeletedWhatWeAddedAfter", "abc", "abxc", "ac", "axc"},
                                           Case{"weDeletedTheyMoved", "abcd", "abd", "cabd", "abd"},
                                           Case{"theyMovedWeAddedAtTheEnd", "abcd", "abcdx", "dabc", "dabcx"},
                                           Case{"weMovedTheyAdded", "abcd", "dabc", "abcyd", "dabcy"},
                                           Case{"theyCleared", "abc", "abcx", "", "x"},
                                           Case{"bothDeletedTheSame", "abc", "ac", "ac", "ac"},
                                           Case{"weClearedTheyAdded", "abc", "", "abcy", "y"},
                                           Case{"partlySentAlready", "", "abcd", "ab", "abcd"},
                                           Case{"partlySentAndTheyAdded", "a", "abcd", "abyc", "aybcd"},
                                           Case{"partlySentBeforeTheSongOnAir", "x", "abxc", "xa", "abxc"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
