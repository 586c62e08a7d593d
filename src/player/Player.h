#pragma once

#include "ui/EntryId.h"
#include "ui/Numeric.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <cmath>
#include <stdexcept>

namespace player {

using ui::EntryId;
using ui::Long;

// Why an entry left the air, as the engine tells it.
enum class LeftBecause {
    Finished,   // it played to its end (also when the player then stopped, as 40157 asked)
    Skipped,    // a command of ours started another entry while it played
    Stopped,    // a command of ours stopped the player
    Unplayable, // the engine could not play it (it may never have begun)
    PlayerLost, // the engine or the daemon went away
};

// What the player knows of one of its entries.
struct EntryInfo {
    QString path;      // as appended; empty when the player holds no such entry
    QString title;     // as PlaylistTitle words it
    Long seconds = -1; // 0 for a file without audio, negative while not known
    QString problem;   // why the engine last refused or skipped it, in its words; empty once it aired
};

// A call the player refused or could not carry out; the text is for the operator.
class PlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Numbers passed to SendCommand.
enum Command : Long {
    CloseCommand = 40001,           // the program ends
    PlayCommand = 40045,            // play at PlaylistPosition
    StopAfterCurrentCommand = 40157 // let the current song end, then stop
};

// PlayState values.
enum State : Long { Stopped = 0, Playing = 1, Paused = 3 };

// The player automation object: the operations, the event and the command
// numbers the main window drives a broadcast with. Positions are 0-based.
//
// Every binding keeps one contract: a player that is not running answers writes
// as no-ops and reads with 0 or ""; reads see every earlier write; SongChange
// arrives on the UI thread.
//
// A ClearPlaylist followed by AppendFiles never interrupts, restarts or pauses the
// song on air, even when its entry is no longer in the new list: that song then
// plays to its end and the broadcast goes on with the entry that took its place
// (or stops if none). Meanwhile it has no position: PlaylistLength, positions and
// titles count only the entries appended; PlaylistPosition names the entry that
// took its place, CurrentFileName, CurrentTitle, Position and SongLength describe
// the song on air. Position and SongLength always describe the same song: the one
// on air, or when none is, the one StartPlayback would play; after a command switched
// to another entry they are 0 until it has loaded, never the time of the song it left.
//
// Playing an entry whose file cannot be played throws a PlayerError that names the
// file, at once, sets entryInfo(id).problem and leaves the song on air as it was; skipping passes over such
// entries. A failure is thrown by the call that met it, never kept for a later one;
// a binding that carries a call out after it returned (the daemon's) reports what
// failed then through Failure, once.
//
// Entries. Every entry of the list has an identity (EntryId): the caller's, given with
// AppendEntry (AppendFile gives a new one), or the player's own for an entry it found in its
// list (a daemon on air when the program started). A rewrite matches entries by identity,
// never by file: an entry whose identity is written again keeps its place in the engine and
// its song plays on; the same file twice is two entries. The player answers in identities
// (PlaylistEntry, OnAirEntry, StartEntry, entryInfo) and reports in them, from its engine's
// own events rather than by polling: EntryBegan when an entry went on air, EntryLeft when it
// left and why. For each entry, EntryBegan comes before its EntryLeft, and the entry that
// leaves is reported before the next one begins; at most one entry is on air. An entry the
// engine could not play leaves as Unplayable, with or without an EntryBegan before, and
// entryInfo(id).problem says why; an entry that ended without a sample of it airing (an empty
// or undecodable file the engine passed over) is Unplayable, never Finished. One stopped or
// skipped by a command before its first sample aired is reported neither way. An entry already
// on air when the binding started has no EntryBegan: read OnAirEntry at start. The
// positions of the operations and the identities always describe the same list.
//
// StartPlaybackAt puts a song on air part-way, as a recovered console does with the song that
// was on air when it went down: its first sample heard is the one at that moment.
class Player : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Player() override = default;

    virtual void SendCommand(Long command) = 0;
    virtual Long IsRunning() = 0;
    virtual void ClearPlaylist() = 0;
    virtual void StartPlayback() = 0;
    // Like StartPlayback, but the song starts `ms` milliseconds in, so the first sample heard is
    // there (no audible start from 0 before a seek); beyond the song's end the entry begins and
    // leaves as Finished at once: it is a song that had aired, not one the engine passed over.
    virtual void StartPlaybackAt(Long ms) = 0;
    virtual Long PlayState() = 0;
    virtual Long Position() = 0; // milliseconds into the current song
    virtual Long PlaylistPosition() = 0;
    virtual void setPlaylistPosition(Long position) = 0;
    // Appends the file as a new entry.
    void AppendFile(const QString &path) { AppendEntry(ui::newEntryId(), path); }
    // Appends the file as the entry `id`; within one rewrite each identity is given once.
    virtual void AppendEntry(EntryId id, const QString &path) = 0;
    virtual EntryId PlaylistEntry(Long position) = 0; // 0 outside the list
    // The entry playing or paused, also one whose row has left the list; 0 when none is on air.
    virtual EntryId OnAirEntry() = 0;
    // The entry StartPlayback would play; 0 when there is none.
    virtual EntryId StartEntry() = 0;
    // Any entry the player holds, the one on air included; an empty path when it holds none.
    virtual EntryInfo entryInfo(EntryId id) = 0;
    virtual QString PlaylistTitle(Long position) = 0;
    virtual QString CurrentFileName() = 0;
    virtual QString CurrentTitle() = 0;
    virtual Long PlaylistLength() = 0;
    virtual void StopPlayback() = 0;  // the playlist stays
    virtual void PausePlayback() = 0; // pauses, or resumes a paused song
    virtual void NextTrack() = 0;
    virtual void PreviousTrack() = 0;
    virtual Long StartupOption() = 0;
    virtual void setStartupOption(Long value) = 0;
    virtual Long SongLength() = 0; // whole seconds; 0 or less when there is no song
    // The length of the entry at a position in whole seconds: 0 for a file without audio,
    // negative while it is not known yet (PlaylistInfoChange follows when it is).
    virtual Long PlaylistSongLength(Long position) = 0;
    virtual Long FlagA() = 0;
    virtual void setFlagA(Long value) = 0;
    virtual Long FlagB() = 0;
    virtual void setFlagB(Long value) = 0;
    virtual Long FlagC() = 0;
    virtual void setFlagC(Long value) = 0;
    virtual Long FlagD() = 0;
    virtual void setFlagD(Long value) = 0;
    // The peak level of what the engine outputs now, in dBFS; NaN where the engine cannot tell.
    virtual double OutputLevelDb() { return std::nan(""); }
    // Milliseconds into the current song as of the engine's last word, never carried forward by a
    // clock while it says nothing: a stalled engine stands still here. Position() where they agree.
    virtual Long PositionHeard() { return Position(); }

signals:
    void SongChange();
    // The engine began to air the entry.
    void EntryBegan(player::EntryId id);
    // The entry left the air.
    void EntryLeft(player::EntryId id, player::LeftBecause why);
    // Titles or lengths of these entries, not known before, are known now.
    void PlaylistInfoChange(const QList<player::EntryId> &entries);
    // A call failed after it returned; the text is for the operator.
    void Failure(const QString &message);
    // Another client changed the player's list (a shared daemon's other consoles and clients):
    // its entries, as the reads give them now, are the list.
    void PlaylistChanged();
    // What the operator should know that is no failure; the text is for the operator.
    void Notice(const QString &text);
};

} // namespace player

Q_DECLARE_METATYPE(player::LeftBecause)
