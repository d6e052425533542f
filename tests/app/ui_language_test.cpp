// Which environments ask for a language, so that the toolkit's catalogs are
// looked up, and which leave the program's own English texts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/ui_language.h"

namespace {

bool AsksForLanguage(const std::map<std::string, std::string>& environment)
{
    return EnvironmentAsksForLanguage([&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(UiLanguageTest, OnlyALanguageNamedSomewhereAsksForCatalogs)
{
    const struct {
        std::map<std::string, std::string> environment;
        bool asks;
    } cases[] = {
        {{}, false},
        {{{"LANG", "C.UTF-8"}}, false},
        {{{"LANG", "C"}, {"LC_ALL", "POSIX"}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}}, false},
        {{{"LANG", "C.utf8@euro"}, {"LANGUAGE", "C:POSIX"}}, false},
        {{{"LANG", "de_DE.UTF-8"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, true},
        {{{"LANGUAGE", "C:fr"}}, true},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, true},  // the toolkit still reads LANG
        {{{"LC_MESSAGES", "en_GB.UTF-8"}}, true},
        {{{"LANG", "Chinese"}}, true},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.environment)
            shown += name + "=" + value + " ";
        EXPECT_EQ(AsksForLanguage(c.environment), c.asks) << shown;
    }
}

}  // namespace
