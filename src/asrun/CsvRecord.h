#pragma once

#include <QByteArray>
#include <QStringList>

namespace asrun {

// One CSV record (RFC 4180) in UTF-8, ending in CRLF. A field with a quote, a comma, a line
// break or blanks at either end is quoted, its quotes doubled; line breaks inside stay as
// they are, within the quotes.
class CsvRecord {
public:
    static QByteArray format(const QStringList &fields);
};

} // namespace asrun
