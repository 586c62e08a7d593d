/*
 * Turns one command string into an MciCommand, or into the first error found. tokenize splits the
 * text into blank-separated words and quoted strings, and rejects control characters and misplaced
 * quotes. A Reader then walks those tokens: parse picks the verb from the first word, reads the
 * alias, and hands the remaining words to one function per verb. Each of those functions fills
 * fields of the shared command and ends with Reader::end, so any word left over becomes
 * UnknownKeyword. Open has its own order: the quoted file comes first, and the alias is one of its
 * keyword options.
 */
#include "mci/device/MciCommandParser.h"

#include <limits>
#include <vector>

namespace {

struct Token {
    QString text;
    bool quoted = false;
};

// Only space and tab separate words; any other control character, such as a newline, is refused by
// isControl.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
// Tab is left out so it can act as a separator; every other code below 0x20, and DEL, is refused
// anywhere in the text.
bool isControl(QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f; }

// Scans left to right and appends tokens. On an error it returns at once with the tokens partly
// filled, and parse never uses them. Example: play m from 10 gives three unquoted tokens; a quoted
// file name with a blank inside gives one quoted token that keeps the blank.
MciError tokenize(const QString &text, std::vector<Token> &tokens)
{
    for (qsizetype i = 0; i < text.size();) {
        if (isControl(text[i]))
            return MciError::BadCharacter;
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        Token token;
        if (text[i] == u'"') {
            // The closing quote is simply the next quote, because there is no escape; a quoted
            // text can therefore never contain a double quote.
            const qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0)
                return MciError::BadQuote;
            token = {text.mid(i + 1, close - i - 1), true};
            i = close + 1;
            // After the closing quote there must be a blank or the end of the text, so "a"b is
            // BadQuote rather than two tokens.
            if (i < text.size() && !isBlank(text[i]))
                return MciError::BadQuote;
        } else {
            const qsizetype start = i;
            while (i < text.size() && !isBlank(text[i]) && !isControl(text[i])) {
                // A quote in the middle of an unquoted word, as in ab"c, is refused instead of
                // starting a new token.
                if (text[i] == u'"')
                    return MciError::BadQuote;
                ++i;
            }
            token = {text.mid(start, i - start), false};
        }
        // The outer scan checks only the first character of a token, and the text between quotes
        // is never checked there, so this loop is what refuses control characters inside quotes.
        for (QChar c : token.text)
            if (isControl(c))
                return MciError::BadCharacter;
        // An empty quoted string still becomes a token with empty text; alias and parseOpen treat
        // that as a missing value.
        tokens.push_back(token);
    }
    return MciError::None;
}

// Walks the words of one command.
class Reader {
public:
    // Tokens are only indexed and never removed, so the pointers that take returns stay valid for
    // as long as the Reader lives.
    explicit Reader(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool atEnd() const { return m_next >= m_tokens.size(); }
    bool next(const char *word)
    {
        // Consumes the current token only if it is unquoted and equals the word, ignoring case
        // (compare returns nonzero on a mismatch). A quoted "play" is therefore never a keyword.
        if (atEnd() || m_tokens[m_next].quoted || m_tokens[m_next].text.compare(QLatin1String(word), Qt::CaseInsensitive))
            return false;
        ++m_next;
        return true;
    }
    // Returns nullptr once the words run out; number and alias turn that into MissingParameter or
    // MissingAlias.
    const Token *take() { return atEnd() ? nullptr : &m_tokens[m_next++]; }
    MciError end() const { return atEnd() ? MciError::None : MciError::UnknownKeyword; }

private:
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
};

// Accepts only an unquoted run of ASCII digits, with no sign. Examples: "12a" gives BadNumber; 21
// digits give BadNumber before any conversion; a 20-digit value beyond quint64 fails toULongLong
// and gives OutOfRange; "1001" with max 1000 gives OutOfRange.
MciError number(const Token *token, quint64 max, quint64 &value)
{
    if (!token)
        return MciError::MissingParameter;
    if (token->quoted || token->text.isEmpty() || token->text.size() > 20)
        return MciError::BadNumber;
    for (QChar c : token->text)
        if (c < u'0' || c > u'9')
            return MciError::BadNumber;
    bool ok = false;
    value = token->text.toULongLong(&ok);
    if (!ok)
        return MciError::OutOfRange;
    return value > max ? MciError::OutOfRange : MciError::None;
}

MciError alias(Reader &reader, QString &alias)
{
    const Token *token = reader.take();
    // An empty quoted alias ("") gives MissingAlias, while a non-empty quoted one gives
    // UnknownKeyword, so an alias is always a plain word and keeps its case as typed.
    if (!token || token->text.isEmpty())
        return MciError::MissingAlias;
    if (token->quoted)
        return MciError::UnknownKeyword;
    alias = token->text;
    return MciError::None;
}

// An alias that reads as a command word would let a command with an empty alias reach that device.
bool isCommandWord(const QString &word)
{
    static const char *const words[] = {
        "open", "play", "close", "set", "setaudio", "status", "type", "alias", "parent",
        "style", "from", "to", "time", "format", "frames", "milliseconds", "ms",
        "audio", "left", "right", "all", "on", "off", "volume", "length", "position",
    };
    // Compared ignoring case, so Play or LENGTH is refused as an alias just like play.
    for (const char *w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The file must be a non-empty quoted token, otherwise NoFile. After it, type, alias, parent and
// style may come in any order, each at most once.
MciError parseOpen(Reader &reader, MciCommand &command)
{
    const Token *file = reader.take();
    if (!file || !file->quoted || file->text.isEmpty())
        return MciError::NoFile;
    command.path = file->text;
    bool typed = false, named = false, parented = false, styled = false;
    while (!reader.atEnd()) {
        // The first next call that matches consumes the word and the later calls are not
        // evaluated. The address of the matching flag then tells which keyword was read.
        bool *seen = reader.next("type")     ? &typed
                     : reader.next("alias")  ? &named
                     : reader.next("parent") ? &parented
                     : reader.next("style")  ? &styled
                                             : nullptr;
        if (!seen)
            return MciError::UnknownKeyword;
        if (*seen)
            return MciError::DuplicateKeyword;
        *seen = true;
        MciError error = MciError::None;
        quint64 value = 0;
        if (seen == &typed) {
            const Token *type = reader.take();
            if (!type)
                return MciError::MissingParameter;
            // Only mpegvideo is accepted as a type; a quoted value is refused even when its text
            // matches.
            if (type->quoted || type->text.compare(u"mpegvideo", Qt::CaseInsensitive))
                return MciError::BadDeviceType;
        } else if (seen == &named) {
            error = alias(reader, command.alias);
            if (error == MciError::None && isCommandWord(command.alias))
                error = MciError::ReservedAlias;
        } else if (seen == &parented) {
            // The parent value may use the full 64 bits and is stored in command.parent.
            error = number(reader.take(), std::numeric_limits<quint64>::max(), command.parent);
        } else {
            // The style value is range-checked against 32 bits and then not kept.
            error = number(reader.take(), std::numeric_limits<quint32>::max(), value);
        }
        if (error != MciError::None)
            return error;
    }
    // The alias is required: open "f" type mpegvideo with no alias gives MissingAlias.
    return named ? MciError::None : MciError::MissingAlias;
}

// from and to are both optional and may come in either order. A bare play m leaves both empty, and
// the interpreter fills them in.
MciError parsePlay(Reader &reader, MciCommand &command)
{
    while (!reader.atEnd()) {
        std::optional<qint64> *bound = reader.next("from") ? &command.from : reader.next("to") ? &command.to : nullptr;
        if (!bound)
            return MciError::UnknownKeyword;
        // Each bound is set right after it is read, so has_value marks a second from or to as a
        // duplicate.
        if (bound->has_value())
            return MciError::DuplicateKeyword;
        quint64 value = 0;
        // The qint32 limit makes the cast to qint64 below exact.
        if (const MciError error = number(reader.take(), std::numeric_limits<qint32>::max(), value);
            error != MciError::None)
            return error;
        *bound = static_cast<qint64>(value);
    }
    return MciError::None;
}

// Consumes one channel word and consumes nothing on failure. The word all is accepted only when
// allowAll is set, which only set audio does.
MciError channel(Reader &reader, MciChannel &channel, bool allowAll)
{
    if (reader.next("left"))
        channel = MciChannel::Left;
    else if (reader.next("right"))
        channel = MciChannel::Right;
    else if (allowAll && reader.next("all"))
        channel = MciChannel::All;
    else
        return MciError::UnknownKeyword;
    return MciError::None;
}

// Handles set time format and set audio. A text that ends early gives MissingParameter, and a
// wrong word gives UnknownKeyword: set m time gives MissingParameter, while set m time speed gives
// UnknownKeyword. Whenever neither branch matches, an error is returned.
MciError parseSet(Reader &reader, MciCommand &command)
{
    if (reader.next("time")) {
        command.verb = MciCommand::Verb::SetTimeFormat;
        if (!reader.next("format"))
            return reader.atEnd() ? MciError::MissingParameter : MciError::UnknownKeyword;
        if (reader.atEnd())
            return MciError::MissingParameter;
        // The format word is only checked here; none of the three is stored.
        if (!reader.next("frames") && !reader.next("milliseconds") && !reader.next("ms"))
            return MciError::UnknownKeyword;
        return reader.end();
    }
    if (reader.next("audio")) {
        command.verb = MciCommand::Verb::SetAudio;
        if (reader.atEnd())
            return MciError::MissingParameter;
        if (const MciError error = channel(reader, command.channel, true); error != MciError::None)
            return error;
        if (reader.atEnd())
            return MciError::MissingParameter;
        if (reader.next("on"))
            command.on = true;
        else if (reader.next("off"))
            command.on = false;
        else
            return MciError::UnknownKeyword;
        return reader.end();
    }
    return reader.atEnd() ? MciError::MissingParameter : MciError::UnknownKeyword;
}

MciError parseSetAudio(Reader &reader, MciCommand &command)
{
    // The error is ignored because channel consumes nothing when no channel word is present, and
    // command.channel keeps its default, All.
    channel(reader, command.channel, false); // no channel word: both channels
    // setaudio m left volume 5 gives UnknownKeyword, because 5 stands where to is expected;
    // setaudio m left volume gives MissingParameter.
    if (!reader.next("volume") || !reader.next("to"))
        return reader.atEnd() ? MciError::MissingParameter : MciError::UnknownKeyword;
    quint64 value = 0;
    // The volume is limited to 0..1000, the range that MciDevice::setVolume takes.
    if (const MciError error = number(reader.take(), 1000, value); error != MciError::None)
        return error;
    command.volume = static_cast<int>(value);
    return reader.end();
}

MciError parseStatus(Reader &reader, MciCommand &command)
{
    if (reader.next("length"))
        command.verb = MciCommand::Verb::StatusLength;
    else if (reader.next("position"))
        command.verb = MciCommand::Verb::StatusPosition;
    else {
        // With allowAll false the word all is not taken here, so status m all volume fails below,
        // because all is not volume.
        channel(reader, command.channel, false);
        command.verb = MciCommand::Verb::StatusVolume;
        if (!reader.next("volume"))
            return reader.atEnd() ? MciError::MissingParameter : MciError::UnknownKeyword;
    }
    return reader.end();
}

} // namespace

MciCommandParser::Result MciCommandParser::parse(const QString &text)
{
    Result result;
    std::vector<Token> tokens;
    // Each stage stores its error in result.error, and the first failure ends parsing.
    if ((result.error = tokenize(text, tokens)) != MciError::None)
        return result;
    Reader reader(std::move(tokens));
    MciCommand &command = result.command;
    // Open is handled apart from the other verbs because its alias comes after the file, not
    // straight after the verb.
    if (reader.next("open")) {
        command.verb = MciCommand::Verb::Open;
        result.error = parseOpen(reader, command);
        return result;
    }
    using Verb = MciCommand::Verb;
    MciError (*parseRest)(Reader &, MciCommand &) = nullptr;
    if (reader.next("play"))
        command.verb = Verb::Play, parseRest = parsePlay;
    else if (reader.next("close"))
        command.verb = Verb::Close, parseRest = [](Reader &r, MciCommand &) { return r.end(); };
    else if (reader.next("set"))
        parseRest = parseSet;
    else if (reader.next("setaudio"))
        command.verb = Verb::SetVolume, parseRest = parseSetAudio;
    else if (reader.next("status"))
        parseRest = parseStatus;
    else {
        result.error = MciError::UnknownCommand;
        return result;
    }
    // For every verb except open, the alias is read straight after the verb word.
    if ((result.error = alias(reader, command.alias)) == MciError::None)
        result.error = parseRest(reader, command);
    return result;
}
