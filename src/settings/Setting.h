#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// What a setting holds, which decides how it is checked and edited.
enum class Kind {
    Choice,      // one of choices, compared without case
    AudioOutput, // as mpv names it: "auto", an output ("pulse", "null") or a device ("pulse/<sink>")
    AudioDriver, // "auto" or an output alone
    Host,        // the daemon's socket path, @abstract socket, host name or address; empty: libmpdclient's default
    Port,        // 1 to 65535
    Seconds,     // a whole number within minimum and maximum
    Level,       // a level in dBFS: a whole number within minimum and maximum (below 0)
    Password,    // any text on one line; never shown, logged or passed on
    Folder,      // an absolute path
    Name,        // a name on one line
    Switch,      // on or off (also yes/no, true/false, 1/0)
    File,        // a file's absolute path
    Url,         // an http or https URL, a now-playing template
    Template,    // a now-playing template on one line
    Address,     // host:port ([address]:port for IPv6)
};

// One row of the table of settings: everything the file, the environment, the dialog, --help,
// the manual page and the README know of it.
struct Setting {
    QString key;         // in the file, "group/name"
    QString environment; // the variable that wins over the file; empty when none
    Kind kind;
    QString defaultValue; // as stored; the folder defaults are worked out at run time (see Settings)
    QString defaultText;  // the default as the documents and the dialog say it
    QString group;        // the dialog's page
    QString part;         // a box within the page; empty for none
    QString label;        // the field's label in the dialog
    QString text;         // what it is, in one sentence, for the documents
    QStringList choices = {};
    int minimum = 0, maximum = 0;
    bool mustExist = false; // Folder: the dialog asks for an existing folder (else one it can make)
    // The dialog offers the field only while this other setting has this value.
    QString onlyWithKey = {}, onlyWithValue = {};
};

} // namespace settings
