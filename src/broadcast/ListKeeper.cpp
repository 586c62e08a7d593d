/*
 * Loads an earlier run's list and air from the state folder when constructed. After keep(), it
 * mirrors the core's rows and the player's on-air position into a KeptListWriter. List changes go
 * through a zero-interval single-shot timer, so the edits of one event-loop turn cost one
 * hand-over, and each list hand-over also offers the air. The air is polled on a timer and handed
 * over only when it differs from the last one handed, and it can be held at the found value until
 * the player begins or leaves an entry. programEnds hands the final list, marks the air ended,
 * stops polling and disconnects.
 */
#include "broadcast/ListKeeper.h"

#include "asrun/AsRunLog.h"

#include <QFile>

namespace broadcast {

namespace {

// Often enough that a song goes on air again within a second of where it was.
constexpr int AirTickMs = 400;

QByteArray contents(const QString &path, bool &exists)
{
    QFile file(path);
    exists = file.exists();
    // A file that exists but cannot be opened reads as empty, which then fails to parse.
    return exists && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ListKeeper::ListKeeper(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
    read();
    // The report runs on the writer's thread; the queued invocation emits failure on this object's
    // thread instead.
    m_writer = std::make_unique<KeptListWriter>(m_folder, [this](const QString &why) {
        QMetaObject::invokeMethod(
            this, [this, why] { emit failure(why); }, Qt::QueuedConnection);
    });
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &ListKeeper::handList);
    m_airTicks.setInterval(AirTickMs);
    connect(&m_airTicks, &QTimer::timeout, this, &ListKeeper::handAir);
}

ListKeeper::~ListKeeper()
{
    // A list change still waiting on the timer is handed over before the writer drains.
    if (m_coalesce.isActive())
        handList();
    // Destroying the writer writes what waits and joins its thread while this object, which its
    // callback captures, still exists.
    m_writer.reset();
}

QString ListKeeper::folderFromEnvironment() { return asrun::AsRunLog::stateFolderFromEnvironment(); }

void ListKeeper::read()
{
    bool listThere = false, airThere = false;
    const QString listPath = KeptListWriter::listPath(m_folder);
    const QByteArray list = contents(listPath, listThere);
    const QByteArray air = contents(KeptListWriter::airPath(m_folder), airThere);
    // With no list file, found() stays empty and no problem is reported; an air file alone is
    // ignored.
    if (!listThere)
        return;
    m_found = KeptList::fromListBytes(list);
    if (!m_found) {
        m_problem =
            QStringLiteral("The list kept in %1 cannot be read: the console starts with an empty list.").arg(listPath);
        return;
    }
    // Without its air the list is one that nothing was on air from.
    if (const std::optional<KeptList::Air> kept = KeptList::fromAirBytes(air))
        m_found->air = *kept;
    // Renumbering after the air is merged lets the air's entry follow its row.
    m_found->renumber();
}

void ListKeeper::keep(Broadcast &core, player::Player &player, bool holdAir)
{
    m_core = &core;
    m_player = &player;
    m_holdAir = holdAir;
    if (holdAir && m_found)
        m_airHanded = m_found->air;
    connect(&core, &Broadcast::changed, this, &ListKeeper::listChanged);
    const auto released = [this] {
        m_holdAir = false;
        handAir();
    };
    connect(&player, &player::Player::EntryBegan, this, released);
    connect(&player, &player::Player::EntryLeft, this, released);
    // The current list is written at once instead of waiting for the first change.
    handList();
    m_airTicks.start();
}

void ListKeeper::listChanged()
{
    if (!m_coalesce.isActive())
        m_coalesce.start();
}

void ListKeeper::handList()
{
    m_coalesce.stop();
    if (!m_core)
        return;
    m_writer->handList(m_core->rows(), m_core->memory());
    handAir();
}

KeptList::Air ListKeeper::airNow() const
{
    KeptList::Air air;
    air.ended = m_ended;
    if (m_ended)
        return air;
    air.entry = m_player->OnAirEntry();
    if (air.entry) {
        air.playing = m_player->PlayState() == player::Playing;
        air.positionMs = std::max<Long>(0, m_player->Position());
    }
    return air;
}

void ListKeeper::handAir()
{
    // Once ended, holding no longer applies, so the ended air still reaches disk.
    if (!m_player || (m_holdAir && !m_ended))
        return;
    const KeptList::Air air = airNow();
    // The first call always hands over, because an empty optional never equals an Air.
    if (air == m_airHanded)
        return;
    m_airHanded = air;
    m_writer->handAir(air);
}

void ListKeeper::programEnds()
{
    if (!m_core || m_ended)
        return;
    // The list goes first, while the air is still live. The ended air handed next replaces any
    // waiting air, since the writer keeps only the newest.
    handList();
    m_ended = true;
    handAir();
    m_airTicks.stop();
    disconnect(m_core, nullptr, this, nullptr);
    disconnect(m_player, nullptr, this, nullptr);
}

void ListKeeper::settle()
{
    if (m_coalesce.isActive())
        handList();
    m_writer->settle();
}

} // namespace broadcast
