// ZemloTestConnection: replays a test data file (a trace written by the
// trace facility) as if a host had sent it.
//
// Each decoder trace line starts, after its time stamp, with the word in
// octal and its sequence number; those words are delivered in order, never
// paced. Lines that log keys sent, duplicates of the previous sequence
// number and lines without a word are skipped. GUI thread only.
#pragma once

#include <cstdio>

#include "net/zemlo_connection.h"

class ZemloTestConnection : public ZemloConnection {
public:
    // Takes ownership of an open stream.
    explicit ZemloTestConnection(FILE* testFile);
    ~ZemloTestConnection() override;

    int ConnType() override { return ConnTypeTest; }
    int NextWord() override;

private:
    // Interprets one line; returns a word, or WordNone to skip the line.
    int WordFromLine(const char* line);

    FILE* m_testFile;
    int m_lastSeq = -1;
};
