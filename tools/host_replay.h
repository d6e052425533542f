// Host replay: plays a raw capture of what a host sent through the same
// code as a live host. The bytes are served on a loopback socket by a
// PlatoTestHost to a real ZemloHostConnection (resolution, connect,
// protocol detection, framing and flow control included), and every word
// is decoded by the terminal until the host closes. GUI-thread code: it
// runs the terminal's driver side on the calling thread.
#pragma once

#include <cstdint>
#include <vector>

class ZemloTerminal;

// Gives the terminal a host connection to the served bytes, decodes until
// the connection ends and leaves the terminal without a connection again;
// false when the loopback host cannot listen.
bool ReplayHostBytes(ZemloTerminal& terminal, const std::vector<uint8_t>& bytes);
