/*
 * Runs command strings on devices held by alias. sendString parses the text, execute dispatches on
 * the verb, and only a numeric answer that fits is written back. Open calls the device factory
 * while the alias sits in m_opening, so an open of the same alias that arrives during the wait
 * fails. Close removes the map entry, while a shared_ptr copy keeps the device alive for any
 * command still running on it.
 */
#include "mci/device/MciInterpreter.h"

#include "mci/device/MciCommandParser.h"
#include "mci/device/MediaDevice.h"

#include <QFileInfo>

// The default factory captures the options by value and passes the file path and parent window on
// to MediaDevice::open.
MciInterpreter::MciInterpreter(const MediaDeviceOptions &options)
    : m_factory([options](const MciCommand &open, MciError &error) -> std::unique_ptr<MciDevice> {
          return MediaDevice::open(open.path, open.parent, options, error);
      })
{
}

// returnText is written only when there is a numeric answer and it fits. Example: the answer
// 123456 with returnLength 6 has six characters, which is not less than 6, so the result is
// AnswerTooLong and returnText is left unchanged.
quint32 MciInterpreter::sendString(const QString &command, QString &returnText, int returnLength)
{
    const MciCommandParser::Result parsed = MciCommandParser::parse(command);
    std::optional<qint64> answer;
    MciError error = parsed.error;
    if (error == MciError::None)
        error = execute(parsed.command, answer);
    if (error == MciError::None && answer) {
        const QString text = QString::number(*answer);
        if (text.size() >= returnLength)
            error = MciError::AnswerTooLong;
        else
            returnText = text;
    }
    return static_cast<quint32>(error);
}

QString MciInterpreter::errorString(quint32 code, int bufferLength)
{
    // Cut to bufferLength - 1 characters; a bufferLength of zero or below gives an empty text.
    return mciErrorText(code).left(std::max(bufferLength - 1, 0));
}

QString MciInterpreter::shortPathName(const QString &path, int bufferLength)
{
    // A double quote would end the quoted name early and let the rest of the path read as command words.
    if (path.isEmpty() || path.contains(u'"'))
        return {};
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    const QString quoted = u'"' + file.absoluteFilePath() + u'"';
    // Uses the same strict fit as answers: the quoted path must be shorter than bufferLength,
    // otherwise the result is empty.
    return quoted.size() < bufferLength ? quoted : QString();
}

MciError MciInterpreter::execute(const MciCommand &command, std::optional<qint64> &answer)
{
    using Verb = MciCommand::Verb;
    if (command.verb == Verb::Open)
        return open(command);
    const auto found = m_devices.find(command.alias);
    if (found == m_devices.end())
        return MciError::UnknownAlias;
    const std::shared_ptr<MciDevice> kept = found->second; // a close while this command waits
    MciDevice &device = *kept;
    switch (command.verb) {
    case Verb::Open: break;
    // Erasing drops only the map's reference; kept holds the device until this call returns.
    case Verb::Close: m_devices.erase(found); return MciError::None;
    case Verb::Play: return play(device, command);
    case Verb::SetTimeFormat: return MciError::None; // frames and milliseconds are one unit here
    case Verb::SetAudio: return device.setChannel(command.channel, command.on);
    case Verb::SetVolume: return device.setVolume(command.channel, command.volume);
    case Verb::StatusLength:
        answer = device.length();
        // A device that cannot tell its length makes status length fail with DeviceFailed.
        return answer ? MciError::None : MciError::DeviceFailed;
    case Verb::StatusPosition: answer = device.position(); return MciError::None;
    case Verb::StatusVolume: answer = device.volume(command.channel); return MciError::None;
    }
    return MciError::UnknownCommand;
}

MciError MciInterpreter::open(const MciCommand &command)
{
    // An alias is taken both when it is open and while its open is still waiting.
    if (m_devices.count(command.alias) || m_opening.count(command.alias))
        return MciError::AliasInUse;
    const QFileInfo file(command.path);
    if (!file.isAbsolute() || !file.isFile() || !file.isReadable())
        return MciError::NoFile;
    MciError error = MciError::None;
    // The alias is marked before the factory call, which may wait while other commands run, and it
    // is unmarked whether or not the open succeeds.
    m_opening.insert(command.alias);
    std::unique_ptr<MciDevice> device = m_factory(command, error);
    m_opening.erase(command.alias);
    if (!device)
        return error == MciError::None ? MciError::DeviceFailed : error;
    m_devices.emplace(command.alias, std::move(device));
    return MciError::None;
}

MciError MciInterpreter::play(MciDevice &device, const MciCommand &command)
{
    const std::optional<qint64> length = device.length();
    if (!length)
        return MciError::DeviceFailed;
    // A missing from defaults to the current position, and a missing to defaults to the full
    // length. Example: length 10000 and position 4000 with play m to 3000 gives from 4000 greater
    // than to 3000, so OutOfRange.
    const qint64 from = command.from.value_or(device.position());
    const qint64 to = command.to.value_or(*length);
    if (from > to || to > *length)
        return MciError::OutOfRange;
    return device.play(from, to);
}
