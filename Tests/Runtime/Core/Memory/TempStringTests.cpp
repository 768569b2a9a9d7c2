#include "Runtime/Core/Memory/TempString.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

TEST(TempString, LivesInTemporaryMemory) {
  TempString text(5000, 'x');  // beyond any small-string buffer
  text += FormatTempString(" %d", 42);
  EXPECT_EQ(5003u, text.size());
  MemoryManager& manager = GetMemoryManager();
  EXPECT_EQ(manager.GetAllocator(kMemTempAlloc), manager.FindOwningAllocator(text.data()));
}

TEST(TempString, FormattingIsCutAtTheBufferSize) {
  const std::string longText(20000, 'y');
  EXPECT_EQ("value 7 and y", FormatTempString("value %d and %.1s", 7, longText.c_str()));
  EXPECT_EQ(10239u, FormatTempString("%s", longText.c_str()).size());
}

}  // namespace
