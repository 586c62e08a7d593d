/*
 * Parses UTF-8 CSV into records of fields. Commas split fields and LF or CRLF ends a record; a
 * field that opens with a quote runs to its closing quote, with a doubled quote standing for one.
 * Any malformed input returns an empty list with ok false, and ok becomes true only once the whole
 * text has been read.
 */
#include "CsvReader.h"

#include <QStringDecoder>

QList<QStringList> CsvReader::read(const QByteArray &bytes, bool &ok)
{
    ok = false;
    // Invalid UTF-8 sets hasError and rejects the whole input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return {};
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto endRecord = [&] {
        record << field;
        records << record;
        record.clear();
        field.clear();
    };
    while (i < n) {
        // Only a quote at the start of a field opens quoting; anywhere else a quote is refused
        // below.
        if (text[i] == '"' && field.isEmpty()) {
            ++i;
            for (;;) {
                if (i >= n)
                    return {}; // unterminated
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Only a separator or the end may follow the closing quote, so "a"b fails.
            if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                return {}; // text after the closing quote
            continue;
        }
        const QChar c = text[i];
        if (c == ',') {
            record << field;
            field.clear();
            ++i;
        } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            endRecord();
            i += 2;
        } else if (c == '\n') {
            endRecord();
            ++i;
        } else if (c == '"' || c == '\r') {
            return {}; // a quote or a lone CR in an unquoted field
        } else {
            field += c;
            ++i;
        }
    }
    // A last record without a line ending is kept; text that ends in a newline adds no empty
    // record.
    if (!field.isEmpty() || !record.isEmpty())
        endRecord();
    ok = true;
    return records;
}
