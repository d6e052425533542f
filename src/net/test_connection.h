// ZemloTestConnection: replays a test data file (a trace written by the
// trace facility) as if a host had sent it.
//
// Each decoder trace line starts, after its time stamp, with the word in
// octal and its sequence number; those words are delivered in order, never
// paced. Lines that log keys sent, duplicates of the previous sequence
// number and lines without a word are skipped, and so is a line whose word
// is not a 19-bit value (it would read as the pacing bit or a status code),
// with a message naming the line.
//
// Before the replay, HasWords looks through the file for a line that holds
// a word, so that a file with nothing readable in it is reported rather
// than replayed as a blank screen. GUI thread only.
#pragma once

#include <cstdio>
#include <string>

#include "net/zemlo_connection.h"

class ZemloTestConnection : public ZemloConnection {
public:
    // Takes ownership of an open stream.
    explicit ZemloTestConnection(FILE* testFile);
    ~ZemloTestConnection() override;

    int ConnType() override { return ConnTypeTest; }
    int NextWord() override;

    // Whether some line of the file holds a word; the replay then starts
    // from the beginning again. When none does, firstUnreadLine is the
    // first line that is not blank (control characters shown as "?", at
    // most kShownLineLength bytes), or empty for a file without one. A
    // file that cannot be read twice (a pipe) is taken as it comes: true.
    bool HasWords(std::string& firstUnreadLine);
    static constexpr size_t kShownLineLength = 80;

private:
    // Interprets one line; returns a word, or WordNone to skip the line.
    int WordFromLine(const char* line);
    // Reads up to the next line holding a word; the first line read that is
    // not blank goes to firstLine when it is empty.
    int ReadWord(std::string* firstLine);
    void Restart();

    FILE* m_testFile;
    int m_lastSeq = -1;
    long m_lineNumber = 0;    // of the line being read, from 1
    bool m_lineStarts = true; // the next read begins a new line
    bool m_quiet = false;     // no messages about skipped lines (HasWords)
};
