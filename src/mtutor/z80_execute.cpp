#include "mtutor/z80.h"

// Placeholder until the instruction set lands: executes nothing.
int Z80::Run(int)
{
    m_stoppedOnRequest = false;
    ApplyResidentPatches();
    m_runActive = true;
    return 0;
}
