#pragma once

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// The process started next dies with the thread that starts it, even when a crash or a time
// limit ends the program before a destructor can stop it.
inline void tieToThisThread(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the parent was gone before the line above
            ::_exit(1);
    });
}
