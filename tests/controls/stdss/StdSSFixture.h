#pragma once

#include "UiPrinters.h"
#include "controls/stdss/stdSS.h"
#include "ui/FixedTextMetrics.h"

#include <QString>
#include <QStringList>

// A playlist control with fixed metrics (h = 14, P = 16, 6 pixels a character, 7 when
// bold) and a log of the events it raises.
struct StdSSFixture {
    ui::FixedTextMetrics metrics;
    stdSS pls{metrics};
    QStringList log;

    explicit StdSSFixture(float widthPx = 200, float heightPx = 200)
    {
        pls.setExtent(widthPx * 15, heightPx * 15);
        pls.events.Play = [this](const QString &f) { log << "Play " + f; };
        pls.events.RePlay = [this] { log << "RePlay"; };
        pls.events.ShowMenu = [this] { log << "ShowMenu"; };
        pls.events.DurationChange = [this](ui::Long d) { log << "DurationChange " + QString::number(d); };
        pls.events.ListChange = [this] { log << "ListChange"; };
    }

    // Rows titled T1..Tn with files f1..fn and i seconds each.
    void add(int n)
    {
        for (int i = ListCount() + 1, end = ListCount() + n; i <= end; ++i)
            pls.AddItem("f" + QString::number(i), {}, "T" + QString::number(i), "0:0" + QString::number(i % 10), i);
        log.clear();
    }
    int ListCount() const { return pls.ListCount; }

    // The titles of the rows from the top.
    QStringList titles() const
    {
        QStringList out;
        for (int i = 1; i <= pls.ListCount; ++i)
            out << pls.lblIme(ui::Integer(i)).caption;
        return out;
    }
    bool bold(ui::Integer i) const { return pls.lblIme(i).font.bold; }
    ui::Colour titleColour(ui::Integer i) const { return pls.lblIme(i).foreColor; }
    bool marked(ui::Integer i) const { return pls.lblIzbor(i).tag == "I"; }
};
