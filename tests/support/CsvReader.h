#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Reads CSV text as RFC 4180 defines it (quoted fields with doubled quotes, line breaks
// inside quotes, records ending in CRLF or LF). Text that is not well-formed (a quote inside
// an unquoted field, an unterminated or unseparated quoted field, invalid UTF-8) is
// rejected: `ok` is false. So a test cannot pass on a row that a spreadsheet would misread.
struct CsvReader {
    static QList<QStringList> read(const QByteArray &text, bool &ok);
};
