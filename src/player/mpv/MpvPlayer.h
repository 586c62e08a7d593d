#pragma once

#include "player/Player.h"
#include "player/mpv/FileGains.h"
#include "player/mpv/FileTags.h"
#include "player/mpv/LoadGuard.h"
#include "player/mpv/ProbeAhead.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <initializer_list>
#include <optional>
#include <vector>

struct mpv_handle;

namespace player {

class PlaylistEdit;

// The embedded player engine (libmpv), driven from the thread this object lives in.
//
// A rewrite (ClearPlaylist, then one AppendEntry per entry) is kept aside and carried out
// as the fewest edits before the next other call, or on the next turn of the event loop;
// entries are matched by identity. The entry on air is never removed: when it has left the
// list, it stays in the engine's list, at the place of the entry that took its place, until
// the engine has moved on from it (the ghost); the positions the caller sees skip it.
//
// Each entry is known to the engine by an identity of its own, learned when it is appended:
// the engine's events name the entry they are about, which EntryBegan and EntryLeft follow.
//
// Titles and lengths come from the tags, read off this thread: until a file's tags have
// been read, PlaylistTitle answers its file-name form and PlaylistSongLength -1, and
// PlaylistInfoChange follows once they are known.
// PlaylistPosition is the entry StartPlayback plays; it follows the engine as soon as it
// starts another entry. PausePlayback pauses, and resumes a paused song.
class MpvPlayer : public Player {
    Q_OBJECT

public:
    // audioOutput: the engine's audio output ("null" in tests) or one of its devices ("pulse/<sink>",
    // "auto"); when empty, the environment variable TARVIKA_MPV_AO, and when that is unset too, the
    // engine's own choice.
    explicit MpvPlayer(QObject *parent = nullptr, const QString &audioOutput = {});
    ~MpvPlayer() override;

    void SendCommand(Long command) override;
    Long IsRunning() override;
    void ClearPlaylist() override;
    void StartPlayback() override;
    void StartPlaybackAt(Long ms) override;
    Long PlayState() override;
    Long Position() override;
    Long PlaylistPosition() override;
    void setPlaylistPosition(Long position) override;
    using Player::AppendFile;
    void AppendEntry(EntryId id, const QString &path) override;
    EntryId PlaylistEntry(Long position) override;
    EntryId OnAirEntry() override;
    EntryId StartEntry() override;
    EntryInfo entryInfo(EntryId id) override;
    QString PlaylistTitle(Long position) override;
    QString CurrentFileName() override;
    QString CurrentTitle() override;
    Long PlaylistLength() override;
    void StopPlayback() override;
    void PausePlayback() override;
    void NextTrack() override;
    void PreviousTrack() override;
    Long StartupOption() override;
    void setStartupOption(Long value) override;
    Long SongLength() override;
    Long PlaylistSongLength(Long position) override;
    Long FlagA() override;
    void setFlagA(Long value) override;
    Long FlagB() override;
    void setFlagB(Long value) override;
    Long FlagC() override;
    void setFlagC(Long value) override;
    Long FlagD() override;
    void setFlagD(Long value) override;
    double OutputLevelDb() override;

    // What the engine itself holds, for diagnostics and tests: its playlist as it names the
    // files, and the index of the entry it plays or is about to play (-1 for none).
    QStringList engineFiles();
    int engineOnAir();
    // The gain, in dB, the file at path plays with from its next start on, in every entry of it;
    // NaN: none.
    void setGain(const QString &path, double db);

private:
    struct Entry {
        EntryId id = 0;
        QString path;
        qint64 engineId = 0; // the engine's identity of the entry; 0 until it holds it
    };
    using Entries = QList<Entry>;
    // A report for the window, made from the engine's events: began, or left and why.
    struct Report {
        EntryId id;
        std::optional<LeftBecause> left;
    };
    // The entry the engine's events last named as started, until they name it ended.
    struct Started {
        qint64 engineId = 0;
        EntryId id = 0;
        bool loaded = false;
        bool began = false;
        bool partWay = false; // loaded to start after its beginning
    };

    void start(const QString &audioOutput);
    void close();
    static void wakeUp(void *self);
    void tagsLearned(const QStringList &paths); // on the tag reader's thread
    void announceLearned();
    void drainEvents();
    void fileStarted(qint64 engineId);
    void fileBegan(std::vector<Report> &reports);
    void fileEnded(qint64 engineId, int reason, int error, std::vector<Report> &reports);
    void emitReports(const std::vector<Report> &reports);
    void markLeaving(LeftBecause why);
    LeftBecause stopReason(qint64 engineId) const;

    void flush();
    void rewrite(const Entries &wanted);
    Entries engineList() const; // the entries with the ghost in its place
    static QList<quint64> keysOf(const Entries &entries);
    int engineIndex(int position) const;
    int positionOf(int engineIndex) const;
    EntryId entryAt(int engineIndex) const;
    const Entry *findEngineId(qint64 engineId) const;
    int rowOf(EntryId id);
    void dropStaleGhost();
    bool apply(const PlaylistEdit &edit, Entries &target);
    qint64 appendToEngine(const QByteArray &name);
    void resyncEngine();
    struct EngineEntry {
        qint64 id = 0;
        QString file;
    };
    QList<EngineEntry> readEngineList();
    qint64 engineIdAt(int engineIndex);
    int currentEntry();

    QString refusal(int position); // why the engine cannot play the entry; empty when it can
    void probeLikelyNext();
    void playEntry(int position, Long fromMs = 0);
    void switchTo(int engineIndex, Long fromMs = 0);
    void startNextAt(qint64 engineId, Long fromMs);
    void drainStartEvents();
    void startLoaded(qint64 engineId);
    void step(int delta); // skips on air; stopped, only the position moves
    void stopAfterSong();
    void stopNow();
    void disarmStopAfterSong();
    bool onAir();
    int validPosition(int index) const;
    bool refusedAtLoad(const QByteArray &file); // from the load guard's thread
    QString refusalOf(const QString &path);

    bool command(std::initializer_list<QByteArray> args);
    void setEngineProperty(const char *name, const char *value);
    bool flag(const char *name);
    qint64 integer(const char *name, qint64 fallback);
    double number(const char *name);

    mpv_handle *m_mpv = nullptr;
    std::atomic_bool m_drainQueued = false;
    Entries m_entries; // the playlist as the entries were appended
    int m_ghost = -1;  // the engine's index of the song on air that left the list
    Entry m_ghostEntry;
    bool m_onGhost = false;           // m_position was mapped from the ghost, not written: it names the entry after it
    std::optional<Entries> m_rewrite; // a rewrite not yet carried out
    QHash<EntryId, int> m_rows;       // the row of each entry, built when first asked after a rewrite
    QHash<EntryId, QString> m_problems; // why the engine passed over an entry, until it airs again
    Started m_started;
    QHash<qint64, LeftBecause> m_leaving;     // why entries our commands ended are leaving
    std::optional<LeftBecause> m_lastLeaving; // for an entry our last command ended unseen
    QTimer m_flushTimer;
    int m_position = 0;
    bool m_stopAfterSong = false;
    // Our command switched the engine to another entry that has not loaded yet: until it has,
    // the engine still tells the time of the song it left.
    bool m_switching = false; // 40157: the engine stops when the song on air ends
    // A start part-way: the entry, until it has loaded or ended, and where it starts. A client of
    // the engine of its own holds the load of it until the start is set, then goes.
    qint64 m_startAtEngineId = 0;
    Long m_startAtMs = 0;
    bool m_startSet = false;
    mpv_handle *m_startClient = nullptr;
    Long m_startupOption = 0;
    Long m_flags[4] = {};
    ProbeAhead m_probe;
    FileGains m_gains;
    LoadGuard m_loads{[this](const QByteArray &file) { return refusedAtLoad(file); },
                      [this](mpv_handle *listener, const QByteArray &file) { m_gains.apply(listener, file); }};
    QMutex m_learnedMutex;
    QStringList m_learned; // paths whose tags were read, not announced yet
    bool m_learnedQueued = false;
    FileTags m_tags{[this](const QStringList &paths) { tagsLearned(paths); }}; // last: its reader calls back
};

} // namespace player
