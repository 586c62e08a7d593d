#pragma once

#include "settings/Setting.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace settings {

// The station's settings: the file, with the environment's variables winning over it, read once.
// Every value is checked as it is read; one that does not pass is said (a password's value never) and
// the next source counts: the file's after the environment's, the default after the file's. With no
// file, the defaults and the environment give what the program did before it had one.
class Settings {
public:
    enum class Source { Default, File, Environment };
    using Journal = std::function<void(const QString &line)>; // standard error, unless given

    // $XDG_CONFIG_HOME/tarvika/tarvika.conf, ~/.config/tarvika/tarvika.conf when unset.
    static QString defaultPath(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    explicit Settings(const QString &path = defaultPath(),
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                      Journal journal = {});

    const QString &path() const { return m_path; }
    // The value that counts.
    QString value(const QString &key) const;
    int number(const QString &key) const { return value(key).toInt(); }
    Source source(const QString &key) const;
    // What the file holds; empty when it holds nothing that passed.
    QString fileValue(const QString &key) const { return m_file.value(key); }
    // The default, the as-run folder's worked out from XDG_STATE_HOME.
    QString defaultValue(const QString &key) const;
    // What did not pass, as said.
    const QStringList &problems() const { return m_problems; }
    // A value of key that did not pass, and where it was given (the variable's name or the file's path).
    struct Refused {
        QString value, where;
    };
    std::optional<Refused> refused(const QString &key) const;

    // Writes values into the file at path (an empty value removes its key; keys not given stay), the
    // file readable and writable by its owner alone. False, and why in error, when it cannot.
    static bool write(const QString &path, const QHash<QString, QString> &values, QString &error);

private:
    void readFile();
    void readEnvironment(const QProcessEnvironment &environment);
    void say(const QString &problem);

    QString m_path;
    Journal m_journal;
    QString m_asRunDefault;
    QHash<QString, QString> m_file;
    QHash<QString, QString> m_environment;
    QStringList m_problems;
    QHash<QString, Refused> m_refused; // of each key, the environment's over the file's
};

} // namespace settings
