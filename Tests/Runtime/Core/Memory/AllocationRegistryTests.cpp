#include "Runtime/Core/Memory/AllocationRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Tests/Support/LogCapture.h"

namespace {

// Keys made from graphics object names, as the devices make them.
const void* Key(uintptr_t value) {
  return reinterpret_cast<const void*>(value);  // NOLINT(performance-no-int-to-ptr)
}

TEST(AllocationRegistry, ADuplicateKeyIsReportedOnceAndKeepsTheFirstRecord) {
  const void* key = Key(0xC0000000u | 17);
  LogCapture log;
  RegisterAllocation(key, 4096, nullptr, "VBO.cpp", 10);
  EXPECT_TRUE(log.Empty());

  RegisterAllocation(key, 512, nullptr, "IBO.cpp", 20);
  const std::string expected = FormatString(
      "allocation 0x%p already registered @ VBO.cpp:l10 size 4096; now calling from IBO.cpp:l20 size 512?",
      key);
  EXPECT_TRUE(log.Contains(expected));
  EXPECT_EQ(1u, log.Lines().size());

  log.Clear();
  RegisterAllocation(key, 8, nullptr, "Other.cpp", 30);
  EXPECT_TRUE(log.Contains("@ VBO.cpp:l10 size 4096;"));  // the first record stays

  UnregisterAllocation(key);
  log.Clear();
  RegisterAllocation(key, 8, nullptr, "Other.cpp", 30);
  EXPECT_TRUE(log.Empty());
  UnregisterAllocation(key);
}

TEST(AllocationRegistry, UnknownAndNullKeysAreIgnored) {
  LogCapture log;
  UnregisterAllocation(nullptr);
  UnregisterAllocation(Key(0xB0000000u | 3));
  EXPECT_TRUE(log.Empty());
}

}  // namespace
