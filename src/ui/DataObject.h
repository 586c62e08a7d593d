#pragma once

#include <QStringList>

class QMimeData;

namespace ui {

// What a drop hands over: the dropped file paths, in the order of the drop.
struct DataObject {
    QStringList Files;
};

// The local files a drag carries; URLs that are not local files are left out.
QStringList localFiles(const QMimeData *data);

} // namespace ui
