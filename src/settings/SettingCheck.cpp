/*
 * Checks a setting's value against its Kind and brings accepted values to the form the program
 * uses. settingProblem dispatches on the kind to small checkers, which share hasControl and the
 * kLongest cap. A Choice or Switch is normalized before it is compared with its choices, so case,
 * spaces and yes/true/1 words do not matter. Messages quote values only through shownValue.
 */
#include "settings/SettingCheck.h"

#include "nowplaying/Template.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace settings {

namespace {

constexpr qsizetype kLongest = 1024; // libmpdclient sends a command line of at most 4 KiB

bool hasControl(const QString &value)
{
    // Other_Control covers line breaks and tabs as well as the other C0 and C1 controls.
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool whole(const QString &value, int minimum, int maximum)
{
    bool ok = false;
    // Leading and trailing spaces are allowed; a number too large for int fails toInt and so is
    // refused.
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= minimum && n <= maximum;
}

QString audioOutputProblem(const QString &value, bool device)
{
    static const QRegularExpression output(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // The device form allows anything after the slash, such as "pulse/<sink>", but the output part
    // must still be letters, digits, _ or -.
    static const QRegularExpression outputOrDevice(QStringLiteral("^[A-Za-z0-9_-]+(/.+)?$"));
    if (hasControl(value) || value.size() > kLongest || !(device ? outputOrDevice : output).match(value).hasMatch())
        return QStringLiteral("\"%1\" is no audio output as mpv names it (auto, pulse, alsa, null%2)")
            .arg(shownValue(value), device ? QStringLiteral(", pulse/<sink>") : QString());
    return {};
}

QString hostProblem(const QString &value)
{
    if (hasControl(value) || value.size() > kLongest || value.contains(QRegularExpression(QStringLiteral("\\s"))))
        return QStringLiteral("\"%1\" is no host: a host holds no spaces").arg(shownValue(value));
    // libmpdclient would take what comes before it for a password.
    if (value.indexOf('@', 1) > 0)
        return QStringLiteral("\"%1\" is no host: give the password in its own field, not before @")
            .arg(shownValue(value.mid(value.indexOf('@', 1) + 1)));
    return {};
}

// A line end is the template's own: the file's \r\n arrives as one, the dialog's as text.
QString templateProblem(const QString &value) { return nowplaying::Template::parse(value).problem(); }

QString urlProblem(const QString &value)
{
    if (const QString problem = templateProblem(value); !problem.isEmpty())
        return problem;
    if (hasControl(value))
        return QStringLiteral("the URL holds a line break or another control character");
    // The template is rendered with empty values and URL escaping, and the result must parse
    // strictly as an http or https URL with a host.
    const QUrl url(nowplaying::Template::parse(value).render({}, nowplaying::Escape::Url), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return QStringLiteral("the URL is no http:// or https:// address"); // it may hold a password
    return {};
}

QString addressProblem(const QString &value)
{
    // Either a bracketed IPv6 address or a host with no colon, space or bracket, then 1 to 5
    // digits. "[::1]:6600" and "mpd.lan:6600" match, but "a:b:6600" does not. The range test then
    // refuses 0 and 65536 to 99999.
    static const QRegularExpression shape(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^\\s:\\[\\]]+):(\\d{1,5})$"));
    const QRegularExpressionMatch match = shape.match(value);
    if (hasControl(value) || !match.hasMatch() || match.captured(2).toInt() < 1 || match.captured(2).toInt() > 65535)
        return QStringLiteral("\"%1\" is no host:port (a port from 1 to 65535)").arg(shownValue(value));
    return {};
}

} // namespace

QString settingProblem(const Setting &setting, const QString &value)
{
    // An empty value means the default, so it is never checked.
    if (value.isEmpty())
        return {};
    switch (setting.kind) {
    case Kind::Choice:
    case Kind::Switch:
        if (!setting.choices.contains(normalized(setting, value)))
            return QStringLiteral("\"%1\" is not one of %2").arg(shownValue(value), setting.choices.join(", "));
        return {};
    case Kind::AudioOutput:
    case Kind::AudioDriver:
        return audioOutputProblem(value, setting.kind == Kind::AudioOutput);
    case Kind::Host:
        return hostProblem(value);
    case Kind::Port:
    case Kind::Seconds:
        if (!whole(value, setting.minimum, setting.maximum))
            return QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                .arg(shownValue(value))
                .arg(setting.minimum)
                .arg(setting.maximum);
        return {};
    case Kind::Level:
        if (!whole(value, setting.minimum, setting.maximum))
            return QStringLiteral("\"%1\" is not a level in whole dBFS from %2 to %3")
                .arg(shownValue(value))
                .arg(setting.minimum)
                .arg(setting.maximum);
        return {};
    case Kind::Password:
        if (hasControl(value))
            return QStringLiteral("the password holds a line break or another control character");
        if (value.size() > kLongest)
            return QStringLiteral("the password is longer than %1 characters").arg(kLongest);
        return {};
    case Kind::Name:
        if (hasControl(value))
            return QStringLiteral("the name holds a line break or another control character");
        if (value.size() > kLongest)
            return QStringLiteral("the name is longer than %1 characters").arg(kLongest);
        return {};
    case Kind::Folder:
        if (hasControl(value) || !QDir::isAbsolutePath(value))
            return QStringLiteral("\"%1\" is not a folder's full path (it starts with /)").arg(shownValue(value));
        return {};
    case Kind::File:
        // A trailing slash names a folder, so "/tmp/" is refused while "/tmp/x" passes.
        if (hasControl(value) || !QDir::isAbsolutePath(value) || value.endsWith('/'))
            return QStringLiteral("\"%1\" is not a file's full path (it starts with /)").arg(shownValue(value));
        return {};
    case Kind::Url:
        return urlProblem(value);
    case Kind::Template:
        return templateProblem(value);
    case Kind::Address:
        return addressProblem(value);
    }
    // Reached only for a kind value outside the enumerators, and such a value is accepted.
    return {};
}

QString normalized(const Setting &setting, const QString &value)
{
    switch (setting.kind) {
    case Kind::Choice:
        return value.trimmed().toLower();
    case Kind::Switch: {
        const QString word = value.trimmed().toLower();
        // " YES " becomes "on"; a word such as "maybe" comes back lowered and then fails the
        // choices check.
        if (word == u"yes" || word == u"true" || word == u"1")
            return QStringLiteral("on");
        if (word == u"no" || word == u"false" || word == u"0")
            return QStringLiteral("off");
        return word;
    }
    case Kind::Port:
    case Kind::Seconds:
    case Kind::Level: {
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        // " 0660" becomes "660" and "-06" becomes "-6"; text that is no int comes back as given.
        return ok ? QString::number(n) : value;
    }
    default:
        return value;
    }
}

QString shownValue(const QString &value)
{
    QString shown = value.left(80);
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = '?';
    // A 100-character value shows as its first 80 characters followed by "...".
    return value.size() > 80 ? shown + QStringLiteral("...") : shown;
}

} // namespace settings
