#include "ui/PropertyBag.h"

#include <gtest/gtest.h>

using ui::PropertyBag;

TEST(PropertyBag, OmitsDefaultsAndKeepsWritingOrder)
{
    PropertyBag bag;
    bag.write("B", 2, 2);       // default: not stored
    bag.write("C", 3);          // no default: always stored
    bag.write("A", 1, 0);
    EXPECT_EQ(bag.keys(), QStringList({"C", "A"}));
    EXPECT_EQ(bag.read("A", 9).toInt(), 1);
    EXPECT_EQ(bag.read("B", 9).toInt(), 9);

    bag.write("A", 0, 0); // back to its default: the stale value must not survive
    EXPECT_FALSE(bag.contains("A"));
    EXPECT_EQ(bag.read("A", 0).toInt(), 0);
}
