/*
 * Builds MCI-style command strings for a device alias and sends them through the MciPlatform. A
 * result code becomes the text "Success" or the platform's error text, and a query's answer
 * becomes a number, with -1 for failure. Open, play, channel and volume commands are padded or cut
 * to fixed buffer lengths before they are sent. GetLengthFrames first sets the alias's time format
 * to frames, so PlayMedia's default end and IsAtEnd's length are in frames.
 */
#include "mci/ModuleMultimedia.h"

namespace {

// Buffer lengths in characters; answers and texts taken back are cut to one less, e.g. 127 of 128.
constexpr int openBuffer = 255;
constexpr int commandBuffer = 128;
constexpr int returnBuffer = 128;
constexpr int errorBuffer = 128;
constexpr int shortPathBuffer = 255;
// Sent as the Style of the open command, after the parent window handle.
constexpr const char *childWindowStyle = "1073741824";

// Commands are held in fixed-length buffers: longer texts are cut, shorter ones padded with blanks.
QString fitted(const QString &command, int length) { return command.leftJustified(length, u' ', true); }

bool namesOneChannel(const QString &channel)
{
    // Only "left" or "right", in any case, name a channel in the command; any other value
    // addresses the device as a whole.
    return channel.compare(u"left", Qt::CaseInsensitive) == 0 || channel.compare(u"right", Qt::CaseInsensitive) == 0;
}

// The leading decimal number of an answer; 0 when it starts with none.
double leadingNumber(const QString &text)
{
    // Only ASCII digits count, because isDigit also accepts digits of other scripts; "1234 frames"
    // gives 1234 and "12.5x" gives 12.5.
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
    }
    const QString number = text.left(end);
    // A lone "." holds no digits, so it counts as no number.
    return number.isEmpty() || number == u"." ? 0.0 : number.toDouble();
}

} // namespace

QString ModuleMultimedia::send(const QString &command)
{
    // With a return length of 0, no answer is asked for.
    QString unused = QStringLiteral("0");
    const quint32 code = m_platform.sendString(command, unused, 0);
    if (code == 0)
        return QStringLiteral("Success");
    // The error text is cut to the buffer's length less one.
    return m_platform.errorString(code, errorBuffer).left(errorBuffer - 1);
}

std::optional<QString> ModuleMultimedia::query(const QString &command)
{
    QString answer;
    if (m_platform.sendString(command, answer, returnBuffer) != 0)
        return std::nullopt;
    return answer.left(returnBuffer - 1);
}

ui::Long ModuleMultimedia::queryNumber(const QString &command, double divisor)
{
    const std::optional<QString> answer = query(command);
    if (!answer)
        return -1;
    try {
        // For example, a volume answer of "750" with divisor 10 gives 75.
        return ui::toLong(leadingNumber(*answer) / divisor);
    } catch (const ui::OverflowError &) {
        return -1; // an answer too large for a Long is no usable answer
    }
}

QString ModuleMultimedia::OpenMedia(qint64 hWnd, const QString &alias, const QString &fileName,
                                    const QString &deviceType)
{
    // The platform's form of the path goes into the command; a file that is not there leaves the
    // path empty.
    const QString shortPath = m_platform.shortPathName(fileName, shortPathBuffer).left(shortPathBuffer - 1);
    const QString command = "open " + shortPath + " type " + deviceType + " Alias " + alias + " parent " +
                            QString::number(hWnd) + " Style " + childWindowStyle;
    return send(fitted(command, openBuffer));
}

QString ModuleMultimedia::PlayMedia(const QString &alias, const QString &from, const QString &to)
{
    const QString start = from.isEmpty() ? QStringLiteral("0") : from;
    // An empty end means the whole length, queried now in frames; if that query fails, -1 is sent
    // as the end.
    const QString end = to.isEmpty() ? QString::number(GetLengthFrames(alias)) : to;
    return send(fitted("play " + alias + " from " + start + " to " + end, commandBuffer));
}

QString ModuleMultimedia::CloseMedia(const QString &alias) { return send("Close " + alias); }

ui::Long ModuleMultimedia::GetLengthFrames(const QString &alias)
{
    // Sent through query for its effect on the time format; its answer and any failure are
    // ignored.
    query("set " + alias + " time format frames");
    return queryNumber("status " + alias + " length");
}

ui::Long ModuleMultimedia::GetPosition(const QString &alias) { return queryNumber("status " + alias + " position"); }

QString ModuleMultimedia::SetChannel(const QString &alias, const QString &channel, const QString &state)
{
    return send(fitted("set " + alias + " audio " + channel + " " + state, commandBuffer));
}

QString ModuleMultimedia::SetVolume(const QString &alias, const QString &channel, int percent)
{
    // The percentage is scaled to the device's range: 75 is sent as 750, and GetVolume divides by
    // 10 to give 75 back.
    if (percent < 0 || percent > 100)
        return QStringLiteral("out of volume");
    const QString channelPart = namesOneChannel(channel) ? " " + channel : QString();
    return send(fitted("setaudio " + alias + channelPart + " Volume to " + QString::number(percent * 10),
                       commandBuffer));
}

ui::Long ModuleMultimedia::GetVolume(const QString &alias, const QString &channel)
{
    const QString channelPart = namesOneChannel(channel) ? " " + channel : QString();
    return queryNumber(fitted("status " + alias + channelPart + " Volume", commandBuffer), 10);
}

bool ModuleMultimedia::IsAtEnd(const QString &alias, ui::Long &length)
{
    // A length of 0 means not yet known: it is queried here and kept in the caller's variable, so
    // later calls skip the query.
    if (length == 0)
        length = GetLengthFrames(alias);
    const ui::Long position = GetPosition(alias);
    // -1 from either query means no answer, so the media is not taken to be at its end.
    if (length == -1 || position == -1)
        return false;
    return position >= length;
}
