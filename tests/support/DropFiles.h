#pragma once

#include "controls/stdss/stdSS.h"

#include <QStringList>

// Files dropped on the playlist, as a drag from a file manager delivers them; returns the
// drop effect the handler handed back.
inline ui::Long dropFiles(stdSS &pls, const QStringList &files)
{
    ui::DataObject data{files};
    ui::Long effect = 1;
    ui::Integer button = 1, shift = 0;
    float x = 0, y = 0;
    pls.events.OLEDragDrop(data, effect, button, shift, x, y);
    return effect;
}
