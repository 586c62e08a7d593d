#pragma once

#include "mci/device/MciCommand.h"
#include "mci/device/MciError.h"

// Reads the command strings of the media devices. Words are separated by blanks
// and compared without regard to case; a file name stands in double quotes, so
// no blank or word inside it can change the command. Aliases keep their case.
class MciCommandParser {
public:
    struct Result {
        MciError error = MciError::None;
        MciCommand command;
    };

    static Result parse(const QString &text);
};
