#pragma once

#include "ui/Numeric.h"

#include <QObject>
#include <QString>
#include <stdexcept>

namespace player {

using ui::Long;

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
// song on air, even when its file is no longer in the new list: that song then
// plays to its end and the broadcast goes on with the entry that took its place
// (or stops if none). Meanwhile it has no position: PlaylistLength, positions and
// titles count only the entries appended; PlaylistPosition names the entry that
// took its place, CurrentFileName, CurrentTitle, Position and SongLength describe
// the song on air. Position and SongLength always describe the same song: the one
// on air, or when none is, the one StartPlayback would play.
//
// Playing an entry whose file cannot be played throws a PlayerError that names the
// file, at once, and leaves the song on air as it was; skipping passes over such
// entries. A failure is thrown by the call that met it, never kept for a later one;
// a binding that carries a call out after it returned (the daemon's) reports what
// failed then through Failure, once.
class Player : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Player() override = default;

    virtual void SendCommand(Long command) = 0;
    virtual Long IsRunning() = 0;
    virtual void ClearPlaylist() = 0;
    virtual void StartPlayback() = 0;
    virtual Long PlayState() = 0;
    virtual Long Position() = 0; // milliseconds into the current song
    virtual Long PlaylistPosition() = 0;
    // The position of the song on air (playing or paused); -1 when none is on air or its
    // entry is no longer in the list.
    virtual Long OnAirPosition() = 0;
    virtual void setPlaylistPosition(Long position) = 0;
    virtual void AppendFile(const QString &path) = 0;
    virtual QString PlaylistTitle(Long position) = 0;
    virtual QString CurrentFileName() = 0;
    virtual QString PlaylistFileName(Long position) = 0; // empty outside the list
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

signals:
    void SongChange();
    // Titles or lengths of entries that were not known before are known now.
    void PlaylistInfoChange();
    // A call failed after it returned; the text is for the operator.
    void Failure(const QString &message);
};

} // namespace player
