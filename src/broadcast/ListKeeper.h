#pragma once

#include "broadcast/Broadcast.h"
#include "broadcast/KeptList.h"
#include "broadcast/KeptListWriter.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace broadcast {

// Keeps the core's list on this computer's disk after every change, and where the song on air has
// got to, so that a console that crashed, was killed or lost its power comes back with its rows and
// its song. The window's thread only hands a copy of the rows over: the files are written on a
// thread of their own, whole or not at all.
class ListKeeper : public QObject {
    Q_OBJECT

public:
    // Reads what an earlier run left in the folder.
    explicit ListKeeper(QString folder, QObject *parent = nullptr);
    ~ListKeeper() override; // what was handed over is written first

    // $XDG_STATE_HOME/tarvika (~/.local/state/tarvika when unset), beside the as-run log's state.
    static QString folderFromEnvironment();

    // What the earlier run left, its entries renumbered for this run; nothing when it left nothing
    // or what it left cannot be read (problem() says why).
    const std::optional<KeptList> &found() const { return m_found; }
    const QString &problem() const { return m_problem; }

    // Keeps the core's list from now on. holdAir: the air as found stays kept until the player
    // puts an entry on air or takes one off (a song that is going on air again).
    void keep(Broadcast &core, player::Player &player, bool holdAir = false);
    // Exit: the list is kept as it stands, and nothing will go on air again by itself.
    void programEnds();
    // Returns once everything handed over is on disk.
    void settle();

    const QString &folder() const { return m_folder; }

signals:
    // Keeping the list failed, why; "" once it works again. Delivered on the keeper's thread.
    void failure(const QString &why);

private:
    void read();
    void listChanged();
    void handList();
    void handAir();
    KeptList::Air airNow() const;

    QString m_folder;
    std::optional<KeptList> m_found;
    QString m_problem;
    Broadcast *m_core = nullptr;
    player::Player *m_player = nullptr;
    QTimer m_coalesce; // one hand-over per turn of the event loop, however many edits it made
    QTimer m_airTicks;
    std::optional<KeptList::Air> m_airHanded;
    bool m_holdAir = false;
    bool m_ended = false;
    std::unique_ptr<KeptListWriter> m_writer;
};

} // namespace broadcast
