#pragma once

#include <QStringList>

namespace ui {

// What a drop hands over: the dropped file paths, in the order of the drop.
struct DataObject {
    QStringList Files;
};

} // namespace ui
