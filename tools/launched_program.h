// LaunchedProgram: a program that a measuring tool starts and is sure to end.
//
// The child runs in its own process group with HOME (and the working
// directory) set to a directory of the tool's, without XDG_CONFIG_HOME and
// XDG_DATA_HOME, so it reads no settings of the user's. It is sent SIGTERM,
// with its group, and reaped when the object goes; and the kernel sends it
// SIGTERM should the tool itself die first (killed, or ended by an X I/O
// error), so no measured window outlives a run.
//
// WindowOfProcess tells a program's windows by their _NET_WM_PID.
//
// XErrorCount installs an X error handler that counts errors instead of
// ending the process: a window that goes away while a tool reads its
// properties (BadWindow) is an ordinary event under a window manager.
//
// Threads: used from one thread.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class LaunchedProgram {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    LaunchedProgram(const std::vector<std::string>& argv, const std::string& home,
                    const Environment& environment = {});
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    // True once the program has ended (it is reaped then).
    bool Ended();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// True when window w carries _NET_WM_PID `pid` (pidAtom: that atom).
bool WindowOfProcess(Display* display, Window w, Atom pidAtom, pid_t pid);

// Installs the counting X error handler (once per process); returns the
// number of X errors seen so far.
int XErrorCount();
