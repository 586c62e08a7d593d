#pragma once

#include "ui/Colour.h"
#include "ui/EntryId.h"
#include "ui/Font.h"
#include "ui/Numeric.h"

#include <QString>

// One row of the playlist control, held as a record instead of nine child
// elements. The item data moves between rows (removal, dragging); the look and
// the geometry stay with the position. Vertical geometry follows from the row
// number and the pitch, so it is not stored.
struct StdSSRow {
    // Item data.
    ui::EntryId id = 0; // the entry the row is, from the list to the air
    QString fileName2;  // hidden value of the number label
    QString title;      // caption of the title label
    QString fileName;   // hidden value of the title label
    QString time;       // caption of the time label, shown unchanged
    ui::Long seconds = 0;
    bool marked = false;  // the mark "I" of the hit area
    bool skipped = false; // the player passed over its file: a line through the title

    // Look and horizontal geometry of the position.
    ui::TextStyle numberStyle, titleStyle, timeStyle, spotStyle;
    float numberWidth = 0;
    float titleLeft = 0, titleWidth = 0;
    float timeLeft = 0, timeWidth = 0;
    float spotLeft = 0, spotWidth = 0;
    ui::Colour spotBack = 0;
    float backWidth = 0;
    float cellLeft = 0, cellWidth = 0, cellTopOffset = 0, cellHeight = 0; // top = pitch * (i - 1) + offset
    ui::Colour cellFill = 0;
    float hitWidth = 0;
    float lineX2 = 0, timeLineX1 = 0, timeLineX2 = 0;
    QString hint;

    bool shown = false; // the row's always-shown elements, hidden until the row is filled
    bool spotVisible = false;
    bool backVisible = false;
    bool linesVisible = false;
    bool pendingAlign = false; // touched since the rows were last aligned to the canvas width
};
