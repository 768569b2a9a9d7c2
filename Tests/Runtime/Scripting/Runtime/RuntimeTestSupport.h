#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra::test {

// Starts the runtime once per test binary, as the engine does ("ZEMRA Root Domain", "v2.0.50727").
void StartRuntime();
// Declares a test assembly and opens it (its registration list runs on the first open only).
Image* OpenImage(const char* fileName, AssemblyRegistration registration);
// Runs work on a new engine thread and waits for it.
void RunOnThread(const std::function<void()>& work);

class RuntimeTest : public testing::Test {
 protected:
  void SetUp() override { StartRuntime(); }
};

}  // namespace zemra::test
