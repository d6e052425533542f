// Whether the environment asks for a language other than the program's own
// English texts.
//
// The toolkit picks the language of its texts and of Zemlo's catalog from
// LANGUAGE (a list separated by colons), LC_ALL, LC_MESSAGES and LANG, in
// that order of precedence. When none of them names a language (each
// unset, empty, "C" or "POSIX", with or without a codeset or modifier, as
// "C.UTF-8"), no catalog can apply, and the program need not look for one:
// the toolkit's search would otherwise look in the directory of every
// language installed, twice.
//
// Threading: pure function of the lookup it is given.
#pragma once

#include <functional>

using EnvironmentReader = std::function<const char*(const char* name)>;

bool EnvironmentAsksForLanguage(const EnvironmentReader& lookup);
