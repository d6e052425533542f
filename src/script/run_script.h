// Run scripts: the lines of a zemlo-run script, parsed into steps.
//
// A script is a list of commands, one a line, run in order against a live
// terminal (ScriptRunner, script_runner.h):
//
//   wait TEXT [SECONDS]       until TEXT is in the screen text (default 10 s)
//   wait-gone TEXT [SECONDS]  until it is not
//   quiet MS [SECONDS]        until the host has sent nothing for MS ms
//   type TEXT                 the text as keys, as "Paste plain text" types it
//   key NAME...               PLATO keys by their palette names (NEXT, STOP1),
//                             a letter, or codes (0-0x3FF, C notation: 026,
//                             0x16; a digit is a code, not the digit's key)
//   touch X Y                 a touch at dot (X, Y)
//   sleep MS                  a pause
//   snap FILE.png, text FILE.txt, trace FILE.trc, sent FILE.hex
//
// "#" starts a comment line; blank lines are skipped. A TEXT or FILE is a
// bare word or a double-quoted string with the escapes \" \\ \n \t \$.
// In the TEXT of type, $NAME (letters, digits and "_") is the value of the
// environment variable NAME: the step then holds a secret, and only its
// source line (which names the variable, never the value) is ever shown.
// A script never runs a command.
//
// Threading: pure functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class StepKind { Wait, WaitGone, Quiet, Type, Key, Touch, Sleep, Snap, Text, Trace, Sent };

struct ScriptStep {
    StepKind kind = StepKind::Wait;
    int line = 0;             // 1-based line of the script
    std::string source;       // the line as written, without its indent
    std::string text;         // wait and type: the text (type: expanded); files: the file name
    bool secret = false;      // type: the text holds a value from the environment
    double seconds = 10;      // wait, wait-gone, quiet: how long before it fails
    long milliseconds = 0;    // quiet, sleep
    int x = 0, y = 0;         // touch
    std::vector<int> keys;    // key
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

// The value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const std::string& name)>;

// Parses a whole script; false, with the first bad line and why, when a
// line is not a command this program knows or its arguments do not fit.
bool ParseScript(const std::string& script, const EnvironmentLookup& environment, std::vector<ScriptStep>& steps,
                 ScriptError& error);

// The PLATO key a name of the key palette (NEXT, BACK, STOP1, ACCESS, ...),
// a letter or a code stands for; -1 when it is neither.
int PlatoKeyForName(const std::string& name);

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string Utf16Of(const std::string& utf8);
