#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace nowplaying {

// How a field's text is made safe for where the template's text goes.
enum class Escape {
    Plain, // control characters (line breaks, tabs) become spaces: one line stays one line
    Url,   // percent-encoded, for a URL's query or a form's body
    Json,  // the inside of a JSON string: the template writes the quotes
};

// A now-playing template: text with fields, "{title}", "{title:64}" (cut to 64 characters before
// it is escaped), and "\n", "\r", "\t", "\\" for what a one-line setting cannot hold. Braces around
// anything but a name are text ("{{" and "}}" always are).
class Template {
public:
    // The fields a template may name, in the order the documents give them.
    static const QStringList &fieldNames();

    static Template parse(const QString &text);
    // Why the text is no template, in a few words; empty when it is one.
    const QString &problem() const { return m_problem; }
    bool isEmpty() const { return m_parts.empty(); }

    // The text with each field's value (empty when fields lack it) escaped for its target.
    QString render(const QHash<QString, QString> &fields, Escape escape) const;

    static QString escaped(const QString &value, Escape escape);

private:
    struct Part {
        QString text; // literal text, or the field's name
        bool field = false;
        int cut = 0; // characters kept; 0: all
    };
    std::vector<Part> m_parts;
    QString m_problem;
};

} // namespace nowplaying
