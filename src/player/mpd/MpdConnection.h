#pragma once

#include <QString>
#include <stdexcept>
#include <string>

struct mpd_connection;

namespace player {

// The daemon refused one command; the connection stays usable.
class MpdRefusal : public std::runtime_error {
public:
    MpdRefusal(const std::string &message, int code, int index) : std::runtime_error(message), code(code), index(index)
    {
    }
    int code;  // the daemon's error number (mpd_server_error)
    int index; // which command of a command list
};

// The connection failed (refused, closed, timed out, garbled) and is of no further use.
class MpdConnectionLost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The daemon took the connection and refused this client at once (a wrong password):
// what() is the daemon's own text.
class MpdDenied : public MpdConnectionLost {
public:
    using MpdConnectionLost::MpdConnectionLost;
};

// Where the daemon is. An empty host and port 0 leave them to libmpdclient, which reads MPD_HOST
// and MPD_PORT (and a password in front of MPD_HOST).
struct MpdAddress {
    QString host; // a socket path, @abstract socket, host name or address; never "password@host"
    unsigned port = 0;
    QString password; // sent once connected; empty for none
};

// One connection to the daemon.
class MpdConnection {
public:
    // Blocks for at most timeoutMs (0: MPD_TIMEOUT's seconds). Throws MpdConnectionLost, or MpdDenied.
    MpdConnection(const MpdAddress &address, unsigned timeoutMs);
    // To the address last given to useAddress.
    explicit MpdConnection(unsigned timeoutMs);
    // The address the connections of the program's player go to, set before the player starts.
    static void useAddress(const MpdAddress &address);
    ~MpdConnection();
    MpdConnection(const MpdConnection &) = delete;
    MpdConnection &operator=(const MpdConnection &) = delete;

    mpd_connection *get() const { return m_connection; }
    int fd() const;
    // On the daemon's local socket rather than TCP: only there may absolute paths be added.
    bool isLocal() const;
    void setTimeout(unsigned ms);
    // "0.23.12".
    QString serverVersion() const;
    // The daemon's music directory as it sees it; empty unless on the local socket with
    // the admin permission.
    QString musicDirectory();

    // Turns the failure of the last libmpdclient call into MpdRefusal or MpdConnectionLost.
    [[noreturn]] void fail();
    void check(bool ok)
    {
        if (!ok)
            fail();
    }

private:
    mpd_connection *m_connection;
};

} // namespace player
