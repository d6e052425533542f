// TerminalHost: the standard answers on the real system; see terminal_host.h.
#include "engine/terminal_host.h"

#include <sys/utsname.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr int kOsLinux = 64;  // the toolkit's identifier for Linux
}  // namespace

int64_t SystemSteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SystemPause(long milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SystemOperatingSystem(int& identifier, int& major, int& minor)
{
    identifier = kOsLinux;
    major = minor = 0;
    utsname name{};
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
}
