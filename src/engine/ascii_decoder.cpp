// ASCII protocol decoder.
#include "engine/zemlo_terminal.h"

bool ZemloTerminal::DecodeAsciiUnit(int unit)
{
    ++m_seq;
    m_currentWord = static_cast<uint32_t>(unit);
    TraceMessage("ascii unit %04x not decoded", unit);
    m_currentWord = 0;
    return false;
}
