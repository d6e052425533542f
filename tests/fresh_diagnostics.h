// Every test of a GoogleTest program starts with the process's diagnostic
// limits afresh: a limit filled by an earlier test (a host sending garbage,
// say) would otherwise count instead of print the lines a later test
// expects, and the later test would pass alone but fail after the other.
// Both test mains call StartEachTestWithFreshDiagnostics before running
// the tests.
#pragma once

#include <gtest/gtest.h>

#include "diagnostics/diagnostic_limit.h"

class FreshDiagnostics : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { DiagnosticLimit::StartAllAfresh(); }
};

inline void StartEachTestWithFreshDiagnostics()
{
    testing::UnitTest::GetInstance()->listeners().Append(new FreshDiagnostics);
}
