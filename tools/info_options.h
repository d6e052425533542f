// The two options every tool answers before anything else: --help (-h)
// prints the tool's help text on standard output, --version (-V) its name
// and version; both end the tool with status 0.
//
// Threading: called once from main.
#pragma once

// True when an argument asked for the help or the version; the answer has
// then been printed.
bool AnsweredInfoOption(int argc, char** argv, const char* tool, const char* helpText);
