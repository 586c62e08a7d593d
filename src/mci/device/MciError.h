#pragma once

#include <QString>
#include <QtGlobal>

// The media devices' error codes; 0 is success. Each has a text of at most 127 characters.
enum class MciError : quint32 {
    None = 0,
    UnknownCommand,
    UnknownKeyword,
    MissingParameter,
    DuplicateKeyword,
    BadNumber,
    OutOfRange,
    BadCharacter,
    BadQuote,
    MissingAlias,
    UnknownAlias,
    AliasInUse,
    ReservedAlias,
    NoFile,
    BadDeviceType,
    NotMedia,
    DeviceFailed,
    AnswerTooLong,
    DeviceBusy,
};

// The text of a code; codes that are not ours get a text too.
QString mciErrorText(quint32 code);
