// ZemloTestConnection: replays a test data file (a trace written by the
// trace facility) as if a host had sent it.
//
// Each decoder trace line starts, after its time stamp, with the word in
// octal and its sequence number; those words are delivered in order, never
// paced. Lines that log keys sent, duplicates of the previous sequence
// number and lines without a word are skipped, and so is a line whose word
// is not a 19-bit value (it would read as the pacing bit or a status code),
// with a message naming the line. GUI thread only.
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
    long m_lineNumber = 0;    // of the line being read, from 1
    bool m_lineStarts = true; // the next read begins a new line
};
