// Host replay: plays a raw capture of what a host sent through the same
// code as a live host. The bytes are served on a loopback socket by a
// PlatoTestHost to a real ZemloHostConnection (resolution, connect,
// protocol detection, framing and flow control included), and every word
// is decoded by the terminal until the host closes. GUI-thread code: it
// runs the terminal's driver side on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class GswSink;
class ZemloConnection;
class ZemloTerminal;

struct HostReplayHooks {
    GswSink* gswSink = nullptr;  // the sound engine of the connection; none = no sound
    // Asked whenever no word is ready, before the replay waits a moment;
    // true when it did some work (then the replay asks for words at once).
    std::function<bool(ZemloConnection& connection)> idle;
};

// Gives the terminal a host connection to the served bytes, decodes until
// the connection ends and leaves the terminal without a connection again;
// false when the loopback host cannot listen.
bool ReplayHostBytes(ZemloTerminal& terminal, const std::vector<uint8_t>& bytes,
                     const HostReplayHooks& hooks = HostReplayHooks());
