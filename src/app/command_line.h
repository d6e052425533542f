// Command-line arguments and the texts of the connection dialogs, kept apart
// from the toolkit's windows so they are tested without a display.
//
// Every argument is a profile ("ppf"), a floppy image ("mte") or a test data
// file ("trc") by its extension, compared without regard to case; anything
// else is the host form "hostname [ portnum [ termtype ]]" when it comes
// first. Numbers convert like the C library's atoi.
//
// Threading: pure functions; the texts go through the translation lookup.
#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

enum ArgumentKind { ArgumentProfile, ArgumentFloppy, ArgumentTestFile, ArgumentOther };

ArgumentKind KindOfArgument(const wxString& argument);

struct HostForm {
    wxString host;
    long port = 5004;
    int termtype = -1;
};
HostForm ParseHostForm(const wxArrayString& args);

// The name part of a profile argument: "C:\x\work.ppf" -> "work".
wxString ProfileNameOfArgument(const wxString& argument);

// The file a profile argument names. A path with a directory
// ("~/Downloads/My Host.ppf", "./a.ppf") is that file; a bare name is the
// profile of that name in the profiles directory, or, when there is none
// there, the file of that name in the current directory. A profile that
// is in neither place gives the profiles directory's file, which the
// caller reports as missing.
wxString ProfileArgumentFile(const wxString& argument);

// The first text of the connection-failed dialog, by the connection code.
wxString ConnectionFailureText(int code);
// Its second text: where the failed connection went.
wxString FailedConnectionText(const wxString& host, long port);

extern const char kUsageText[];

// The error for a test data file of which no line could be read as a trace
// word: the file, and its first line that is not blank (empty when it has
// none), as ZemloTestConnection::HasWords gives it.
wxString NothingReadableText(const wxString& path, const std::string& firstLine);

// The options, read before the toolkit starts. --help and --version answer
// on standard output and end the program before any window opens; --dialog
// shows the connection dialog instead of opening the current profile; any
// other argument starting with "-" is an unknown option, which ends the
// program with status 2 (kUnknownOptionStatus) and the usage on standard
// error.
enum InfoOption { InfoNone, InfoHelp, InfoVersion, InfoUnknown };
struct StartOptions {
    InfoOption info = InfoNone;
    std::string unknownOption;  // the first unknown option, for InfoUnknown
    bool dialog = false;        // --dialog
};
StartOptions StartOptionsOf(int argc, const char* const* argv);
constexpr int kUnknownOptionStatus = 2;
// The text printed for the answer: --help and --version on standard output,
// an unknown option on standard error; version is the program's version.
std::string InfoOptionText(const StartOptions& options, const char* version);
// Whether an argument is an option rather than a host, file or number.
bool IsOption(const wxString& argument);
extern const char kDialogOption[];
