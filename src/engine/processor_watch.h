// ProcessorWatch: an optional watch over the MicroTutor processor's work.
//
// A terminal given a watch (ZemloTerminal::SetProcessorWatch) tells it when
// a processor run starts, after the level's patches, and asks it before
// every call of a resident entry. The fuzz targets bound each input's work
// with one: a run's budget of T-states, and the characters that resident
// entries draw in one instruction. Without a watch the processor runs as it
// always does.
//
// Threading: the terminal's thread.
#pragma once

#include <cstdint>

class ZemloTerminal;

class ProcessorWatch {
public:
    virtual ~ProcessorWatch() = default;
    // A processor run starts; the watch may lower its budget
    // (ZemloTerminal::m_processorBudget) or give drives their images.
    virtual void RunStarts(ZemloTerminal& terminal) = 0;
    // The processor calls the resident entry at address; false stops the
    // processor instead, as the resident's stop entry does.
    virtual bool ResidentCallAllowed(const ZemloTerminal& terminal, uint16_t address) = 0;
};
