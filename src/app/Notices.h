#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace app {

// The failures the console reports beyond its own dialogue: each is a notice the operator
// reads when it suits them, never a box that holds the controls. The same failure again
// renews its notice instead of piling up; a notice whose condition ended goes by itself.
// Every new notice is also written to the journal (the program's standard error).
class Notices : public QObject {
    Q_OBJECT

public:
    enum class Severity { Warning, Error };
    struct Notice {
        int id = 0;
        QString text;
        QDateTime time; // when it last happened
        Severity severity = Severity::Error;
        QString source; // what can tell that it ended ("" when nothing can)
        int times = 1;
    };

    using Clock = std::function<QDateTime()>;
    using Journal = std::function<void(const QString &line)>;
    // The defaults: the time of day, and the program's standard error.
    explicit Notices(Clock clock = {}, Journal journal = {}, QObject *parent = nullptr);

    // Returns the notice's id.
    int add(const QString &text, Severity severity, const QString &source = {});
    void dismiss(int id);
    void dismissAll();
    // What `source` reported is no longer true.
    void resolve(const QString &source);

    const QList<Notice> &all() const { return m_notices; } // the newest last
    bool isEmpty() const { return m_notices.isEmpty(); }
    // The line a glance reads: the newest notice, or how many there are.
    QString summary() const;
    static QString line(const Notice &notice); // "14:32:10  text" (×2 when it came again)

signals:
    void changed();
    // A notice that was not shown before.
    void appeared(const app::Notices::Notice &notice);

private:
    Clock m_clock;
    Journal m_journal;
    QList<Notice> m_notices;
    int m_nextId = 1;
};

} // namespace app
