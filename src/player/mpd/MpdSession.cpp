#include "player/mpd/MpdSession.h"

#include "player/mpd/MpdConnection.h"

#include <QSet>
#include <mpd/client.h>

namespace player {

MpdSession::MpdSession(unsigned timeoutMs, MpdMusicFolder musicFolder)
    : m_link(timeoutMs, this), m_air([this](const QString &message) { emit noticed(message); }),
      m_sync(m_link, m_air.status(), std::move(musicFolder), [this](const MpdStatus &s) { heard(s); }),
      m_transport(
          m_link, m_sync.queue(), m_air, [this](const MpdStatus &s) { heard(s); },
          [this](const QString &why) { emit noticed(why); })
{
    m_link.setWelcome([this] {
        m_sync.found();
        mix();
    });
    connect(&m_link, &MpdLink::losing, this, &MpdSession::forget);
    connect(&m_link, &MpdLink::attempted, this, &MpdSession::publish);
    connect(&m_link, &MpdLink::eventsWaiting, this, &MpdSession::idleReadable);
    connect(&m_link, &MpdLink::refused, this, &MpdSession::failed);
}

MpdSession::~MpdSession() = default;

MpdSnapshot MpdSession::start()
{
    m_link.open();
    return snapshot();
}

// The console's crossfade and MixRamp at every connection, and the daemon's ReplayGain mode told
// when it leaves the files as they are. A daemon that refuses them plays on as it did.
void MpdSession::mix()
{
    if (!m_mixing)
        return;
    try {
        applyMixing(m_link.command(), *m_mixing);
        const QString notice = replayGainNotice(*m_mixing, readMixing(m_link.command()));
        if (!notice.isEmpty())
            emit noticed(notice);
    } catch (const MpdRefusal &refusal) {
        emit noticed(QStringLiteral("The Music Player Daemon refused the console's crossfade and MixRamp: %1")
                         .arg(QString::fromUtf8(refusal.what())));
    }
}

// ---- the calls ----

// Carries out one call: the list written before it first, then the call, then what it left is
// published. A command that finds the daemon lost, or loses it, is reported: the operator must
// not take silence for a start. A daemon that only hung may still carry out what it had read.
void MpdSession::serve(quint64 call, bool isCommand, const std::function<void()> &work)
{
    QString failure;
    if (m_link.connected()) {
        try {
            pollIdle();
            m_sync.flushQuietly();
            work();
            learnTimedTags();
        } catch (const MpdConnectionLost &) {
            m_link.lose();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!m_link.connected() && !m_link.closed())
        failure = QStringLiteral("The Music Player Daemon did not answer in time: the command may not have been "
                                 "carried out. The window shows what the daemon does once it answers again.");
    m_served = std::max(m_served, call);
    publish(); // first: whoever hears of the failure reads the state it left
    if (isCommand && !failure.isEmpty())
        emit failed(failure);
}

void MpdSession::writeList(quint64 call, std::vector<EntryId> base, std::vector<MpdQueue::Wanted> mine)
{
    if (m_link.closed())
        return;
    m_air.told(mine);
    m_sync.write(std::move(base), std::move(mine));
    serve(call, false, [] {});
}

void MpdSession::select(quint64 call, EntryId entry)
{
    serve(call, false, [this, entry] { m_transport.select(entry); });
}

void MpdSession::play(quint64 call, EntryId entry, int fromMs)
{
    serve(call, true, [this, entry, fromMs] { m_transport.play(entry, fromMs); });
}

void MpdSession::stop(quint64 call)
{
    serve(call, true, [this] { m_transport.stop(); });
}

void MpdSession::pause(quint64 call)
{
    serve(call, true, [this] { m_transport.pause(); });
}

void MpdSession::step(quint64 call, int delta, EntryId from, bool onAir)
{
    serve(call, true, [this, delta, from, onAir] { m_transport.step(delta, from, onAir); });
}

void MpdSession::finish(quint64 call, EntryId onAir)
{
    serve(call, true, [this, onAir] { m_transport.finish(onAir); });
}

void MpdSession::learnTags(const QList<EntryId> &keys)
{
    if (!m_link.connected())
        return;
    const MpdQueue &queue = m_sync.queue();
    const QSet<EntryId> asked(keys.begin(), keys.end());
    const auto unknown = [&](int index) {
        const MpdQueue::Entry &e = queue.at(index);
        return !e.tagged && e.id >= 0 && asked.contains(e.key);
    };
    bool any = m_sync.pending(); // the list on its way may hold them
    for (int i = 0; i < queue.size() && !any; ++i)
        any = unknown(i);
    if (!any) // learned since they were asked for: the snapshot on its way tells it
        return;
    serve(m_served, false, [this, &queue, unknown] {
        for (int i = 0; i < queue.size(); ++i)
            if (unknown(i))
                m_sync.ensureTags(i);
    });
}

// The song on air, or the one a start would play, is timed and logged by its tags at once.
void MpdSession::learnTimedTags()
{
    const int onAir = m_air.status().onAirIndex(m_sync.queue());
    m_sync.ensureTags(onAir >= 0 ? onAir : m_transport.startIndex());
    m_sync.ensureTags(m_transport.currentIndex());
}

void MpdSession::refresh()
{
    serve(m_served, false, [this] { m_sync.refresh(); });
}

void MpdSession::close()
{
    if (m_link.closed())
        return;
    if (m_link.connected()) {
        try {
            pollIdle();
            m_sync.flush();
        } catch (const std::exception &) {
        }
    }
    m_link.close();
}

// ---- the daemon's word ----

// Every status read, whichever part asked, is taken here in one order: the air first,
// then what the queue and the commands do about it.
void MpdSession::heard(const MpdStatus &status)
{
    if (m_air.take(status))
        m_transport.songMoved();
    m_air.follow(m_sync.queue(), m_transport.finishingSong());
    // The daemon keeps an error until it plays another song: cleared, the next one it meets is seen.
    if (m_air.takeErrorToClear())
        m_link.roundTrip().check(mpd_run_clearerror(m_link.command().get()));
    m_sync.followGhost();
    m_transport.followFinishing();
}

// Reads the events the idle connection holds.
void MpdSession::pollIdle()
{
    m_link.renew();
    while (m_link.takeEvent())
        m_sync.refresh();
}

void MpdSession::idleReadable()
{
    if (!m_link.connected())
        return;
    try {
        pollIdle();
        m_sync.flush(); // a ghost the daemon has left goes
        learnTimedTags();
    } catch (const MpdConnectionLost &) {
        m_link.lose();
    } catch (const std::exception &) { // no caller to tell: the next call asks the daemon again
    }
    publish();
}

// The daemon is lost: what was known of it goes.
void MpdSession::forget()
{
    m_air.lost();
    m_sync.lost();
    m_transport.lost();
}

// ---- the snapshot ----

void MpdSession::publish() { emit published(snapshot()); }

MpdSnapshot MpdSession::snapshot()
{
    MpdSnapshot s;
    s.served = m_served;
    s.running = m_link.connected();
    s.roundTrips = m_link.roundTrips();
    m_air.describeEvents(s);
    if (!s.running)
        return s;
    s.localSocket = m_link.isLocal();
    s.denied = m_link.denied();
    const bool rowsChanged = m_sync.takeChanged();
    const MpdAir::Places places{m_transport.currentIndex(), m_transport.startIndex()};
    m_air.describe(s, m_sync.queue(), rowsChanged, m_sync.pending(), places);
    return s;
}

} // namespace player
