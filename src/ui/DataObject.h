#pragma once

#include "ui/FileNameBytes.h"

#include <QStringList>

class QMimeData;

namespace ui {

// What a drop hands over: the dropped file paths, in the order of the drop.
struct DataObject {
    QStringList Files;
};

// The local files a drag carries; URLs that are not local files are left out. Each name is read
// from its bytes as fileNameFromBytes reads them, so it can be shown and refused, never taken
// for another file.
QStringList localFiles(const QMimeData *data);

} // namespace ui
