// Host replay: a capture served on loopback to a real host connection.
#include "host_replay.h"

#include <unistd.h>

#include <memory>

#include "engine/zemlo_terminal.h"
#include "net/host_connection.h"
#include "net/test_host.h"

namespace {
constexpr useconds_t kIdlePollUs = 200;

bool EndsTheConnection(int word) { return word == WordConnLost || word == WordConnFailed || word == WordBadHost; }
}  // namespace

bool ReplayHostBytes(ZemloTerminal& terminal, const std::vector<uint8_t>& bytes)
{
    PlatoTestHost host(bytes);
    if (!host.Listen()) return false;
    host.Start();
    terminal.AdoptConnection(std::make_unique<ZemloHostConnection>("127.0.0.1", host.Port()));
    ZemloConnection& connection = *terminal.Connection();
    connection.Connect();
    for (;;) {
        int word = connection.NextWord();
        if (EndsTheConnection(word)) break;
        if (word == WordNone)
            usleep(kIdlePollUs);
        else
            terminal.DecodeAtOnce(word);
    }
    // The connection's threads call the terminal's hooks until it is gone,
    // so it goes while the whole terminal still exists.
    terminal.AdoptConnection(nullptr);
    host.Stop();
    host.Join();
    return true;
}
