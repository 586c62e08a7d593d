#pragma once

#include <QByteArrayView>
#include <QStringList>

class QMimeData;

namespace ui {

// What a drop hands over: the dropped file paths, in the order of the drop.
struct DataObject {
    QStringList Files;
};

// A byte of a file name that is not valid UTF-8, as localFiles keeps it: U+DC00 + the byte, a
// lone surrogate from U+DC80 to U+DCFF that no valid name holds (player::PlayableFile reads it).
constexpr char16_t EscapedByteBase = 0xDC00;

// The local files a drag carries; URLs that are not local files are left out. A name that is
// not valid UTF-8 keeps its undecodable bytes as EscapedByteBase + byte, so it can be shown
// and refused, never taken for another file.
QStringList localFiles(const QMimeData *data);

// A file name's bytes as localFiles keeps them: valid UTF-8 read as such, any other byte as
// EscapedByteBase + byte.
QString fileNameOfBytes(QByteArrayView bytes);

} // namespace ui
