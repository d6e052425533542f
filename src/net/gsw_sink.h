// GswSink: the GSW sound engine as a host connection drives it.
//
// The connection starts GSW when a GSW frequency word arrives, un-pauses the
// audio output once enough words wait, and stops it when the music ends, the
// host discards its output, the link is lost or the connection goes away.
// While GSW runs, the sound engine pulls words with
// GswWordSource::GswNextWord on its own thread.
//
// The base class is the engine of a build without sound: it refuses every
// start, so the words stay ordinary display output. All three operations
// are called on the GUI thread.
#pragma once

#include <string>

// Where the sound engine takes its words: the host connection that started
// GSW, or any other producer of a word stream (tests, offline rendering).
class GswWordSource {
public:
    virtual ~GswWordSource() = default;
    // Called on the sound engine's thread: the next word (0..0x7FFFF), or
    // WordNone (-1) when none can be had now, or WordGswEnd (-4) when none
    // can be had and atEnd is set (the music is over).
    virtual int GswNextWord(bool atEnd) = 0;
};

class GswSink {
public:
    virtual ~GswSink() = default;

    // 0 when sound is set up for source (recording to fileName in the
    // libsndfile major format when fileName is not empty); -1 when another
    // connection is playing or there is no audio device.
    virtual int GswStart(GswWordSource* source, const std::string& fileName, int format)
    {
        (void)source;
        (void)fileName;
        (void)format;
        return -1;
    }
    // Starts the audio output unless it is running.
    virtual void GswUnpause() {}
    // Pauses the output (waiting for a running callback), closes any
    // recording and forgets the source.
    virtual void GswStop() {}

    // The shared sink that refuses every start.
    static GswSink& Refusing()
    {
        static GswSink refusing;
        return refusing;
    }
};
