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

// The first text of the connection-failed dialog, by the connection code.
wxString ConnectionFailureText(int code);
// Its second text: where the failed connection went (the host as one
// short line, whatever its length).
wxString FailedConnectionText(const wxString& host, long port);

extern const char kUsageText[];

// The options that answer on standard output and end the program before
// any window opens; every other argument starting with "-" is refused.
enum InfoOption { InfoNone, InfoHelp, InfoVersion };
InfoOption InfoOptionOf(int argc, const char* const* argv);
// The text printed for the option; version is the program's version.
std::string InfoOptionText(InfoOption option, const char* version);
// Whether an argument is an option rather than a host, file or number.
bool IsOption(const wxString& argument);
