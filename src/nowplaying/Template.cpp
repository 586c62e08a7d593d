/*
 * Parses template text into parts, literal runs and field references, then renders those parts
 * with a field map and an escape for the target. parse walks the text one character at a time:
 * backslash escapes and doubled braces join the literal run, a brace that matches the field
 * pattern becomes a field part, and any other brace is text. A bad length or an unknown name stops
 * parsing with a problem set.
 */
#include "nowplaying/Template.h"

#include <QRegularExpression>
#include <QUrl>

namespace nowplaying {

namespace {

// The first `cut` characters, never half of a surrogate pair.
QString cutTo(const QString &value, int cut)
{
    // A cut of 0 or less keeps the whole value.
    if (cut <= 0)
        return value;
    qsizetype at = 0;
    for (int n = 0; n < cut && at < value.size(); ++n)
        at += value.at(at).isHighSurrogate() && at + 1 < value.size() ? 2 : 1;
    return value.left(at);
}

QString jsonEscaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Line and paragraph separators end a line in JavaScript that embeds the JSON.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            else
                out += c;
        }
    }
    return out;
}

} // namespace

const QStringList &Template::fieldNames()
{
    static const QStringList names{"title", "artist", "song",      "file",        "length",    "seconds", "started",
                                   "ends",  "next",   "next_file", "next_length", "list_ends", "id"};
    return names;
}

Template Template::parse(const QString &text)
{
    // Any other brace is itself: a JSON body reads as JSON.
    static const QRegularExpression field(QStringLiteral("\\{([a-z_]+)(?::([^{}]*))?\\}"));
    Template t;
    QString literal;
    // flush stores the pending literal as a part of its own, so no empty literal part is ever
    // stored.
    const auto flush = [&] {
        if (!literal.isEmpty())
            t.m_parts.push_back({std::exchange(literal, {})});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar after = i + 1 < text.size() ? text.at(i + 1) : QChar();
        // "\n", "\r" and "\t" become the control characters and "\\" a single backslash; a
        // backslash before any other character stays as written.
        if (c == '\\' && QStringLiteral("nrt\\").contains(after)) {
            literal += after == 'n' ? QChar('\n') : after == 'r' ? QChar('\r') : after == 't' ? QChar('\t') : after;
            ++i;
        } else if ((c == '{' || c == '}') && after == c) {
            literal += c;
            ++i;
        } else if (c != '{') {
            literal += c;
        } else if (const QRegularExpressionMatch m = field.match(text, i, QRegularExpression::NormalMatch,
                                                                 QRegularExpression::AnchorAtOffsetMatchOption);
                   m.hasMatch()) {
            // The match is anchored at i, so only a field that starts at this brace counts;
            // "{title:64}" gives the name "title" and a cut of 64.
            const QString name = m.captured(1);
            Part part{name, true, 0};
            if (m.hasCaptured(2)) {
                bool ok = false;
                part.cut = m.captured(2).toInt(&ok);
                // "{title:0}", "{title:x}" and "{title:}" all stop here.
                if (!ok || part.cut < 1) {
                    t.m_problem = QStringLiteral("%1: the length after : is a whole number from 1").arg(m.captured(0));
                    return t;
                }
            }
            if (!fieldNames().contains(name)) {
                t.m_problem =
                    QStringLiteral("%1 is no field (%2)").arg(m.captured(0), fieldNames().join(QStringLiteral(", ")));
                return t;
            }
            flush();
            t.m_parts.push_back(part);
            // The loop's ++i adds the last step, so i lands just past the closing brace.
            i += m.capturedLength() - 1;
        } else {
            // A '{' that starts no field, as in a JSON body, stays as text.
            literal += c;
        }
    }
    flush();
    return t;
}

QString Template::escaped(const QString &value, Escape escape)
{
    switch (escape) {
    case Escape::Url:
        // Each character is percent-encoded as UTF-8 bytes except the unreserved ones, so "&" or
        // "=" in a title cannot break a query or a form.
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    case Escape::Json:
        return jsonEscaped(value);
    case Escape::Plain:
        break;
    }
    QString line = value;
    // Each code unit is checked on its own: control characters and line and paragraph separators
    // become spaces, so "a\nb" gives "a b".
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = ' ';
    return line;
}

QString Template::render(const QHash<QString, QString> &fields, Escape escape) const
{
    QString out;
    for (const Part &part : m_parts)
        out += part.field ? escaped(cutTo(fields.value(part.text), part.cut), escape) : part.text;
    return out;
}

} // namespace nowplaying
