#pragma once

#include <QString>

namespace player {

// Why a file cannot go on air, as the operator reads it; empty when it can.
//
// A name that is not valid UTF-8 reaches us either with a replacement character where its
// undecodable bytes were (then no file of that name exists), or with each such byte kept as
// the lone surrogate U+DC00 + byte, as ui::fileNameFromBytes reads a drop's names: either way
// the player would be handed another file, so it is refused, and the message shows the bytes
// (\xHH), found on disk for the first kind. Any valid UTF-8, noncharacters included, is a name.
class PlayableFile {
public:
    static QString problem(const QString &path);
    // Only the name: empty unless it stands for bytes that are not valid UTF-8.
    static QString nameProblem(const QString &path);
    // The name as the operator can read it: a byte kept as U+DC00 + byte shown as \xHH.
    static QString shown(const QString &path);
};

} // namespace player
