// main of the in-process window tests: GoogleTest inside a started toolkit
// with every image handler, on the display the test runs under (Xvfb);
// every test starts with fresh diagnostic limits.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "fresh_diagnostics.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    StartEachTestWithFreshDiagnostics();
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("no display\n", stderr);
        return 1;
    }
    wxInitAllImageHandlers();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
