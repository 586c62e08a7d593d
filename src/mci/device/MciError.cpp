/*
 * Maps a numeric error code to the English text shown to the user. Every MciError value has its
 * own case, and any other code falls through to a generic text that carries the number.
 */
#include "mci/device/MciError.h"

QString mciErrorText(quint32 code)
{
    // The cast is allowed for any quint32 because the enum's underlying type is quint32. A code
    // with no enumerator matches no case and reaches the text at the end.
    switch (static_cast<MciError>(code)) {
    // Success has a text too, because callers can ask for the text of code 0.
    case MciError::None: return QStringLiteral("The command succeeded.");
    case MciError::UnknownCommand: return QStringLiteral("The command is not known.");
    case MciError::UnknownKeyword:
        return QStringLiteral("The command holds a word that is not known or not in its place.");
    case MciError::MissingParameter: return QStringLiteral("A value is missing in the command.");
    case MciError::DuplicateKeyword: return QStringLiteral("A word is given more than once in the command.");
    case MciError::BadNumber: return QStringLiteral("A number in the command is not a valid whole number.");
    case MciError::OutOfRange: return QStringLiteral("A value in the command is out of range.");
    case MciError::BadCharacter: return QStringLiteral("The command holds a control character.");
    case MciError::BadQuote: return QStringLiteral("The command holds an unmatched or misplaced double quote.");
    case MciError::MissingAlias: return QStringLiteral("The command names no media device.");
    case MciError::UnknownAlias: return QStringLiteral("No media device is open under this alias.");
    case MciError::AliasInUse: return QStringLiteral("A media device is already open under this alias.");
    case MciError::ReservedAlias: return QStringLiteral("A command word cannot be an alias.");
    case MciError::NoFile:
        return QStringLiteral("The file is not named in double quotes with its full path, does not exist or cannot be read.");
    case MciError::BadDeviceType: return QStringLiteral("The device type is not known; only mpegvideo is.");
    case MciError::NotMedia: return QStringLiteral("The file cannot be played as media.");
    case MciError::DeviceFailed: return QStringLiteral("The media device did not respond.");
    case MciError::AnswerTooLong: return QStringLiteral("The answer does not fit in the return buffer.");
    case MciError::DeviceBusy: return QStringLiteral("The media device is still busy with a play command.");
    }
    // Example: code 99 gives "Unknown media device error 99.".
    return QStringLiteral("Unknown media device error %1.").arg(code);
}
