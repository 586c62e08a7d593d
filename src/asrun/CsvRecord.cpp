/*
 * Builds one CSV record by joining fields with commas, quoting only the fields that needsQuotes
 * picks, and ending with CRLF.
 */
#include "asrun/CsvRecord.h"

namespace asrun {

namespace {

bool needsQuotes(const QString &field)
{
    // An empty field is written as nothing between its commas.
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true; // readers that trim would lose them
    for (const QChar c : field)
        if (c == '"' || c == ',' || c == '\r' || c == '\n')
            return true;
    return false;
}

} // namespace

QByteArray CsvRecord::format(const QStringList &fields)
{
    QByteArray record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += ',';
        const QString &field = fields[i];
        if (needsQuotes(field)) {
            QString quoted = field;
            // The field say "hi" is written as "say ""hi""".
            quoted.replace('"', QStringLiteral("\"\""));
            record += '"' + quoted.toUtf8() + '"';
        } else {
            record += field.toUtf8();
        }
    }
    return record + "\r\n";
}

} // namespace asrun
