#pragma once

#include <QByteArrayView>
#include <QString>

namespace ui {

// A byte of a file name that is not valid UTF-8, as a name keeps it: U+DC00 + the byte, a lone
// surrogate from U+DC80 to U+DCFF that no valid name holds (player::PlayableFile reads it).
constexpr char16_t EscapedByteBase = 0xDC00;

// A name as the file system gives it, in bytes, as the program holds it: valid UTF-8 read as it
// is, noncharacters (U+FFFE, U+FFFF) included, and each other byte kept as EscapedByteBase + byte,
// never a replacement character, which would name another file. Drops and Add File judge names by it.
inline QString fileNameFromBytes(QByteArrayView bytes)
{
    // The longest run of bytes from `at` that is one valid UTF-8 character; 0 when the byte there starts none.
    const auto characterAt = [&](qsizetype at) -> qsizetype {
        const auto lead = uchar(bytes[at]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > bytes.size() || !bytes.sliced(at, length).isValidUtf8())
            return 0;
        return length;
    };
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = characterAt(at); length > 0) {
            name += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            name += QChar(char16_t(EscapedByteBase + uchar(bytes[at++])));
        }
    }
    return name;
}

} // namespace ui
