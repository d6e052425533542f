// Key encoder: the bytes a PLATO key code goes to the host as, and the key
// MicroTutor reads for a keyboard key. Pure functions of their arguments
// (the key tables are constant); any thread.
//
// Classic protocol: two bytes for every code. ASCII protocol: keys 0-0177
// as one byte from the key-to-ASCII table, replaced while the host runs
// flow control by the substitution for bytes that would collide with it;
// codes from 0200 up (echo replies, touches, external data) as ESC and two
// bytes, except that the plain-terminal phase sends none of them and the
// flow-control requests (kKeyXon, kKeyXoff) are single bytes sent only
// under flow control. Where the key sends nothing the length is 0.
#pragma once

#include "net/key_frames.h"

enum class KeyProtocol { Classic, Ascii };

// What decides a key's bytes besides the key.
struct KeyEncoding {
    KeyProtocol protocol = KeyProtocol::Classic;
    bool plainPhase = true;    // the ASCII protocol before PLATO mode
    bool flowControl = false;  // the host has turned flow control on
};

KeyBytes EncodeKey(int key, const KeyEncoding& encoding);

// The key MicroTutor reads for keyboard key 0-0177, or -1 (a key it never
// gets).
int MtutorKeyFor(int key);
