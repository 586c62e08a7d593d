#pragma once

#include "controls/stdss/stdSS.h"

// The operator's hands on the list: the Delete key on a row, and a row dragged to another place.
inline void pressDelete(stdSS &pls, int row)
{
    pls.SelectIndex(ui::Integer(row));
    pls.keyDown(stdSS::KeyDelete, 0);
    pls.keyUp(stdSS::KeyDelete, 0);
}

inline void dragRow(stdSS &pls, int from, int to)
{
    const auto offset = [&](float rows) { return (rows + 0.5f) * pls.rowPitch() * 15; };
    const ui::Integer grab = ui::Integer(from);
    pls.rowMouseDown(grab, stdSS::LeftButton, 0, 30, offset(0));
    pls.rowMouseMove(grab, stdSS::LeftButton, 0, 30, offset(float(to - from)) - 15);
    pls.rowMouseMove(grab, stdSS::LeftButton, 0, 30, offset(float(to - from)));
    pls.rowMouseUp(grab, stdSS::LeftButton, 0, 30, offset(float(to - from)));
}
