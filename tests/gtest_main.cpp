// main of the GoogleTest programs that need no toolkit: every test starts
// with fresh diagnostic limits.
#include <gtest/gtest.h>

#include "fresh_diagnostics.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    StartEachTestWithFreshDiagnostics();
    return RUN_ALL_TESTS();
}
