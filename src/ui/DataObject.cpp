#include "ui/DataObject.h"

#include <QMimeData>
#include <QUrl>

namespace ui {

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace ui
