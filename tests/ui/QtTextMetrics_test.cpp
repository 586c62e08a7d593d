#include "ui/QtTextMetrics.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

using namespace ui;

TEST(QtTextMetrics, ArialIsLiberationSans)
{
    EXPECT_EQ(QFontInfo(Font{}.toQFont()).family(), "Liberation Sans");
}

// The fast sum of advances must agree with Qt's own layout of the same font, or a
// label's measured width would not be the width it paints.
TEST(QtTextMetrics, WidthsAgreeWithQtLayout)
{
    QtTextMetrics metrics;
    const QString texts[] = {"", "1. ", "32767. ", "...", "Artist - Title", "AVAV To Wa", "Šumijo ščinkavci ŽĆĐ",
                             "e\u0301toile", "مرحبا بالعالم", "日本語のタイトル", "emoji \U0001F3B5"};
    for (bool bold : {false, true}) {
        Font f;
        f.bold = bold;
        const QFontMetricsF qt(f.toQFont());
        for (const QString &t : texts) {
            EXPECT_EQ(metrics.textWidth(f, t), std::ceil(float(qt.horizontalAdvance(t)))) << t.toStdString();
            EXPECT_EQ(metrics.textWidth(f, t), metrics.textWidth(f, t)); // cached the same
        }
        EXPECT_EQ(metrics.textHeight(f), std::ceil(float(qt.height())));
    }
}

TEST(QtTextMetrics, ClassicWindowsFontsResolveToLiberationSans)
{
    for (const char *name : {"MS Sans Serif", "Tahoma"})
        EXPECT_EQ(QFontInfo(Font{name}.toQFont()).family(), "Liberation Sans") << name;
}
