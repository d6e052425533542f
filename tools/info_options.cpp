// --help and --version of the tools; see info_options.h.
#include "info_options.h"

#include <cstdio>
#include <cstring>

bool AnsweredInfoOption(int argc, char** argv, const char* tool, const char* helpText)
{
    // Starts at 1 to pass over the program name. The first matching argument decides, so
    // "--version --help" prints only the version; other arguments are passed over without
    // complaint.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(helpText, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("%s %s\n", tool, ZEMLO_VERSION);
            return true;
        }
    }
    return false;
}
