/*
 * Turns path bytes into text and back, so that any byte sequence survives the round trip.
 * fromBytes copies each well-formed UTF-8 sequence as it is and writes every other byte as %XX. It
 * also escapes a literal % that would otherwise read as an escape. toBytes turns every %XX back
 * into its byte.
 */
#include "asrun/PathText.h"

namespace asrun {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there starts none.
int sequenceLength(const QByteArray &bytes, qsizetype i)
{
    // Reading past the end gives 0, which is never a continuation byte, so a sequence cut short at
    // the end counts as malformed.
    const auto byte = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : 0u; };
    const uint b0 = byte(i);
    if (b0 < 0x80)
        return 1;
    const auto cont = [&](qsizetype k, uint low = 0x80, uint high = 0xBF) {
        const uint b = byte(k);
        return k < bytes.size() && b >= low && b <= high;
    };
    // Lead bytes C0 and C1 are not accepted because they start only overlong forms; above F4, and
    // in F4 past 8F, a sequence would go beyond U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // No overlong forms, no surrogates.
        const uint low = b0 == 0xE0 ? 0xA0 : 0x80, high = b0 == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, low, high) && cont(i + 2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const uint low = b0 == 0xF0 ? 0x90 : 0x80, high = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, low, high) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString PathText::fromBytes(const QByteArray &path)
{
    QByteArray text;
    text.reserve(path.size());
    for (qsizetype i = 0; i < path.size();) {
        const int n = sequenceLength(path, i);
        if (n == 0) {
            // For example, a lone byte 0xE9 becomes %E9, and a cut-short 0xE2 0x82 becomes %E2%82,
            // one byte at a time.
            text += '%' + QByteArray::number(uchar(path[i]), 16).rightJustified(2, '0').toUpper();
            ++i;
        } else if (path[i] == '%' && i + 2 < path.size() && isHex(path[i + 1]) && isHex(path[i + 2])) {
            text += "%25";
            ++i;
        } else {
            text += path.mid(i, n);
            i += n;
        }
    }
    return QString::fromUtf8(text);
}

QByteArray PathText::toBytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray path;
    path.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2])) {
            // For example, %25 gives back % and %E9 gives back the byte 0xE9.
            path += char(utf8.mid(i + 1, 2).toUInt(nullptr, 16));
            i += 2;
        } else {
            path += utf8[i];
        }
    }
    return path;
}

} // namespace asrun
