// The window's part in the station's services: the as-run log, now playing, loudness and ReplayGain,
// the kept list, and playlist files.
#include "app/LoudnessKeeper.h"
#include "app/frmMain.h"
#include "playlist/PlaylistFile.h"

#include <QAction>
#include <QFileInfo>

namespace app {

using ui::Integer;
using ui::Long;

// The writer's failure is posted with a zero-delay single shot on the window, so report() runs
// later from the event loop, and Qt drops the call if the window is gone by then.
void frmMain::keepAsRunLog(asrun::AsRunLog &log)
{
    // Said after the handler that wrote the row: the box's own loop must not find the log half-way.
    log.reportFailure = [this](const QString &text) {
        QTimer::singleShot(0, this, [this, text] { report(text, Notices::Severity::Warning); });
    };
    m_asRun.keep(log);
    m_watch.keep(log);
}

void frmMain::keepNowPlaying(nowplaying::NowPlaying &nowPlaying)
{
    // The source is the notice's key, so the recovered signal can resolve the same notice that the
    // failed signal raised for that output.
    connect(&nowPlaying, &nowplaying::NowPlaying::failed, this,
            [this](const QString &source, const QString &text) { report(text, Notices::Severity::Warning, source); });
    connect(&nowPlaying, &nowplaying::NowPlaying::recovered, this,
            [this](const QString &source) { m_notices.resolve(source); });
}

void frmMain::openPlaylists(const QStringList &paths)
{
    guard([&] {
        // An empty list, as from a command line without files, adds nothing.
        if (!paths.isEmpty())
            addListed(paths);
    });
}

void frmMain::keepLoudness(LoudnessKeeper &keeper)
{
    // Pass from the list's index to its item id and then to the broadcast row, which is 1-based;
    // rowOf giving 3 reads rows()[2]. A row of 0 or less gives an empty detail.
    pls.setRowDetail([this, &keeper](ui::Integer index) {
        const int row = m_broadcast.rowOf(pls.ItemId(index));
        return row > 0 ? keeper.describe(m_broadcast.rows()[size_t(row - 1)].path) : QString();
    });
    // This holds the keeper by reference, so the keeper must outlive every call the menu can make
    // through it.
    m_writeReplayGain = [&keeper](const QString &path) { return keeper.writeReplayGain(path); };
    // These menu entries are enabled only here, because writeReplayGain returns at once while no
    // writer is set.
    mnuPlsReplayGain->setEnabled(true);
    mnuPlsReplayGainAll->setEnabled(true);
    // Found before it airs, while there is time to take it out of the list.
    connect(&keeper, &LoudnessKeeper::silentFile, this, [this](const QString &path) {
        // The notice key is "silent " plus the path, so each silent file gets a notice of its own.
        report(QStringLiteral("\u201c%1\u201d is digital silence from start to end: on air it would be dead air.")
                   .arg(QFileInfo(path).fileName()),
               Notices::Severity::Warning, QStringLiteral("silent ") + path);
    });
}

void frmMain::mnuPlsReplayGain_Click()
{
    // A Selected of 0 means no selection. rowOf is 1-based, and 0 or less means the item has no
    // broadcast row.
    const int row = pls.Selected > 0 ? m_broadcast.rowOf(pls.ItemId(pls.Selected)) : 0;
    if (row <= 0) {
        m_dialogs.message(QStringLiteral("Select a file first!"));
        return;
    }
    writeReplayGain({m_broadcast.rows()[size_t(row - 1)].path});
}

void frmMain::mnuPlsReplayGainAll_Click()
{
    QStringList files;
    // A file listed twice is written once: rows a, b, a give the files a, b.
    for (const broadcast::Broadcast::Row &row : m_broadcast.rows())
        if (!files.contains(row.path))
            files << row.path;
    // The list can only be empty when there are no rows at all, so the same prompt as for a
    // missing selection is shown.
    if (files.isEmpty()) {
        m_dialogs.message(QStringLiteral("Select a file first!"));
        return;
    }
    writeReplayGain(files);
}

// Rewrites the files' tags, so only on the operator's word, and never the file on air: its player
// is reading it, and a tag that grows moves the audio after it.
void frmMain::writeReplayGain(const QStringList &files)
{
    // Without a keeper there is nothing to write with, so no question is asked.
    if (!m_writeReplayGain)
        return;
    // One file "/music/a.mp3" asks about "a.mp3" and "the file". Three files ask about "3 files"
    // and "each file".
    const QString question =
        QStringLiteral("Write ReplayGain tags from the measured loudness into %1? The tags of %2 are rewritten; "
                       "the audio is not touched.")
            .arg(files.size() == 1 ? QFileInfo(files[0]).fileName() : QStringLiteral("%1 files").arg(files.size()),
                 files.size() == 1 ? QStringLiteral("the file") : QStringLiteral("each file"));
    if (!m_dialogs.confirm(question))
        return;
    // While the player is stopped, no file counts as on air.
    const QString onAir = Winamp.PlayState() != player::Stopped ? Winamp.CurrentFileName() : QString();
    QStringList report;
    bool refused = false;
    for (const QString &file : files) {
        // The file on air never reaches the writer. An empty answer from the writer means the file
        // was written, and any other answer is the reason it was refused.
        const QString why = file == onAir ? QStringLiteral("it is on air") : m_writeReplayGain(file);
        refused = refused || !why.isEmpty();
        report << (why.isEmpty() ? QStringLiteral("Written: %1").arg(file)
                                 : QStringLiteral("Refused: %1: %2").arg(file, why));
    }
    // A single refusal turns the whole report into a warning.
    m_dialogs.message(report.join(u'\n'), refused ? Dialogs::Icon::Warning : Dialogs::Icon::Information);
}

void frmMain::mnuFileOpenPlaylist_Click()
{
    const QString path = m_dialogs.openFileName(QStringLiteral("Open Playlist"), playlist::PlaylistFile::openFilter());
    if (!path.isEmpty())
        addListed({path});
}

void frmMain::mnuFileSavePlaylist_Click()
{
    QString path = m_dialogs.saveFileName(QStringLiteral("Save Playlist As"), playlist::PlaylistFile::saveFilter());
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".m3u8": "show" becomes "show.m3u8", while "show.m3u" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".m3u8");
    std::vector<playlist::PlaylistItem> items;
    items.reserve(m_broadcast.rows().size());
    for (const broadcast::Broadcast::Row &row : m_broadcast.rows())
        items.push_back({row.path, row.title, row.known ? qint64(row.seconds) : -1});
    playlist::PlaylistFile::write(path, items);
    showNotice(QStringLiteral("The list was saved to %1.").arg(path));
}

void frmMain::keepList(broadcast::ListKeeper &keeper, bool resumeOnAir)
{
    m_keeper = &keeper;
    connect(&keeper, &broadcast::ListKeeper::failure, this, [this](const QString &why) {
        // An empty reason means the keeper can write again, so the "kept list" notice is resolved
        // instead of raised.
        if (why.isEmpty())
            m_notices.resolve(QStringLiteral("kept list"));
        else
            report(why, Notices::Severity::Warning, QStringLiteral("kept list"));
    });
    if (!keeper.problem().isEmpty())
        report(keeper.problem(), Notices::Severity::Warning);
    bool resuming = false;
    // The kept list is restored only if m_tookOver is false and the keeper found one. Resuming
    // also needs the caller's resumeOnAir and a cut-off row above 0.
    if (!m_tookOver && keeper.found()) {
        const broadcast::KeptList &kept = *keeper.found();
        resuming = resumeOnAir && kept.rowCutOff() > 0;
        guard([&] { restoreList(kept, resuming); });
    }
    // The keeper is handed the broadcast and player whether or not anything was restored, and only
    // after any restore.
    keeper.keep(m_broadcast, Winamp, resuming);
}

// The rows come back as they were left; after a crash the song that was on air goes on air again.
void frmMain::restoreList(const broadcast::KeptList &kept, bool resumeOnAir)
{
    // The rows are shown first, then handed to the broadcast together with the kept memory.
    showRows(kept.rows);
    m_broadcast.restore(kept.rows, kept.memory);
    if (!resumeOnAir) {
        if (!kept.rows.empty())
            showNotice(QStringLiteral("The list is back as it was left."));
        return;
    }
    // The cut-off is a 1-based row, above 0 whenever resuming is set. A cut-off of 4 selects index
    // 4 and reads rows[3].
    const int row = kept.rowCutOff();
    pls.SelectIndex(Integer(row));
    const QString &title = kept.rows[size_t(row - 1)].title;
    showNotice(QStringLiteral("The console recovered: the list is back and \"%1\" is on air again.")
                   .arg(title.isEmpty() ? kept.rows[size_t(row - 1)].path : title));
    // Play picks up at the kept position in milliseconds, not at the start of the song.
    m_broadcast.resumeRow(row, kept.memory, kept.air.positionMs);
}

} // namespace app
