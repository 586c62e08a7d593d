#pragma once

#include <QByteArray>
#include <QString>

namespace asrun {

// A file path's bytes as text that reads back to the same bytes. Valid UTF-8 stays as it
// is; a byte that is not UTF-8 becomes %XX (its value in hexadecimal), and a % of the name
// that is followed by two hexadecimal digits becomes %25, so a name never reads as another.
class PathText {
public:
    static QString fromBytes(const QByteArray &path);
    static QByteArray toBytes(const QString &text);
};

} // namespace asrun
