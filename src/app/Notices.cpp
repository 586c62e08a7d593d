/*
 * Keeps the notices in arrival order and writes each report to the journal, using a clock and a
 * journal that can be swapped out. A report whose text matches an existing notice renews that
 * notice. Only a new notice emits appeared, and it does so after changed. The removals emit
 * changed only when something went.
 */
#include "app/Notices.h"

#include <cstdio>

namespace app {

Notices::Notices(Clock clock, Journal journal, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_journal(std::move(journal))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    if (!m_journal)
        m_journal = [](const QString &line) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        };
}

int Notices::add(const QString &text, Severity severity, const QString &source)
{
    const QDateTime now = m_clock();
    // Every call writes a journal line, repeats included: an ISO date, the severity word, then the
    // text.
    m_journal(now.toString(Qt::ISODate) + QStringLiteral(" tarvika: ") +
              (severity == Severity::Error ? QStringLiteral("error: ") : QStringLiteral("warning: ")) + text);
    for (Notice &n : m_notices) {
        if (n.text == text) {
            n.time = now;
            // Severity only rises. Error is declared after Warning, so a later Warning repeat
            // keeps an Error.
            n.severity = std::max(n.severity, severity);
            ++n.times;
            emit changed();
            return n.id;
        }
    }
    m_notices.append({m_nextId++, text, now, severity, source});
    // Copied before the signals go out, since a slot may remove notices from the list.
    const Notice added = m_notices.last();
    emit changed();
    emit appeared(added);
    return added.id;
}

void Notices::dismiss(int id)
{
    if (m_notices.removeIf([id](const Notice &n) { return n.id == id; }) > 0)
        emit changed();
}

void Notices::dismissAll()
{
    if (m_notices.isEmpty())
        return;
    m_notices.clear();
    emit changed();
}

void Notices::resolve(const QString &source)
{
    // An empty source means nothing can resolve the notice, so it must not match the notices that
    // carry no source.
    if (source.isEmpty())
        return;
    if (m_notices.removeIf([&](const Notice &n) { return n.source == source; }) > 0)
        emit changed();
}

QString Notices::line(const Notice &notice)
{
    QString text = notice.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") +
                   QString(notice.text).replace('\n', QStringLiteral(" \u2014 "));
    if (notice.times > 1)
        text += QStringLiteral("  (\u00d7%1)").arg(notice.times);
    return text;
}

QString Notices::summary() const
{
    if (m_notices.isEmpty())
        return {};
    if (m_notices.size() == 1)
        return line(m_notices.last());
    return QStringLiteral("%1 notices \u00b7 latest: ").arg(m_notices.size()) + line(m_notices.last());
}

} // namespace app
