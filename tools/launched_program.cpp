// LaunchedProgram and the counting X error handler; see launched_program.h.
#include "launched_program.h"

#include <X11/Xatom.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

// Forks and execs a program, then follows it by pid until waitpid collects it. The parent returns
// straight after the fork, so a failed exec appears only later, as a child that ended with status
// 127; a failed fork leaves m_pid at -1, which Ended reports as ended. Once m_reaped is set,
// neither Ended nor the destructor touches the pid again, since the kernel may reuse it.
LaunchedProgram::LaunchedProgram(const std::vector<std::string>& argv, const std::string& home,
                                 const Environment& environment)
{
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid != 0)
        return;
    setpgid(0, 0);
    // The parent may have died between fork and prctl.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
        _exit(127);
    setenv("HOME", home.c_str(), 1);
    if (chdir(home.c_str()) != 0)
        _exit(127);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    // Applied last, so the caller's entries can replace HOME or bring back the XDG variables.
    for (const auto& [name, value] : environment)
        setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror(args[0]);
    _exit(127);
}

LaunchedProgram::~LaunchedProgram()
{
    if (m_pid <= 0 || m_reaped)
        return;
    kill(-m_pid, SIGTERM);
    // The group exists only once the child has run setpgid; before that, this direct signal is the
    // one that arrives.
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

bool LaunchedProgram::Ended()
{
    if (m_pid <= 0 || m_reaped)
        return true;
    m_reaped = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
    return m_reaped;
}

bool WindowOfProcess(Display* display, Window w, Atom pidAtom, pid_t pid)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Xlib hands back 32-bit property items as unsigned longs, even where a long has 64 bits.
    const bool owned = XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                          &after, &data) == Success &&
                       data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data)
        XFree(data);
    return owned;
}

namespace {
std::atomic<int> g_xErrors{0};

int CountXError(Display*, XErrorEvent*)
{
    ++g_xErrors;
    return 0;
}
}  // namespace

int XErrorCount()
{
    static const bool installed = (XSetErrorHandler(CountXError), true);
    (void)installed;
    return g_xErrors.load();
}
