// Whether the environment asks for a language (see ui_language.h).
#include "app/ui_language.h"

#include <string>

namespace {
const char* const kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// One locale name: its language part, before a codeset or a modifier.
bool NamesALanguage(const std::string& locale)
{
    const std::string language = locale.substr(0, locale.find_first_of(".@"));
    return !language.empty() && language != "C" && language != "POSIX";
}

bool ListNamesALanguage(const std::string& list)
{
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type colon = list.find(':', start);
        if (NamesALanguage(list.substr(start, colon - start)))
            return true;
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
}
}  // namespace

bool EnvironmentAsksForLanguage(const EnvironmentReader& lookup)
{
    for (const char* variable : kLanguageVariables) {
        const char* value = lookup(variable);
        if (value && ListNamesALanguage(value))
            return true;
    }
    return false;
}
