#pragma once

#include <QString>

namespace player {

class MpdConnection;

// The daemon adds a file of its music directory from its database, which does not
// know a file copied there since its last update ("No such song"). Such a file can
// be indexed on its own and then added.
class MpdIndexing {
public:
    // Asks the daemon to index the file and waits, at most timeoutMs, until it has.
    // False when the file is not the database's to know, or the daemon refuses.
    static bool index(MpdConnection &connection, const QString &path, unsigned timeoutMs);

private:
    // The path relative to the music directory; empty when the file lies outside it.
    static QString databasePath(MpdConnection &connection, const QString &path);
    static bool waitForUpdate(MpdConnection &connection, unsigned job, unsigned timeoutMs);
};

} // namespace player
