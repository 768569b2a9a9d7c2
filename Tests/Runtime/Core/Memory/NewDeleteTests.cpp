#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

BaseAllocator* NewDeleteAllocator() {
  return GetMemoryManager().GetAllocator(kMemNewDelete);
}

bool ServedUnderNewDelete(const void* block) {
  return GetMemoryManager().FindOwningAllocator(block) == NewDeleteAllocator();
}

TEST(GlobalNewDelete, EmptyRequestsGetDistinctBlocks) {
  void* first = ::operator new(0);
  void* second = ::operator new(0);
  ASSERT_NE(nullptr, first);
  EXPECT_NE(first, second);
  FillPattern(first, 4, 1);  // at least four usable bytes
  EXPECT_TRUE(ServedUnderNewDelete(first));
  ::operator delete(first);
  ::operator delete(second);

  void* quiet = ::operator new(0, std::nothrow);
  EXPECT_NE(nullptr, quiet);
  ::operator delete(quiet, std::nothrow);
}

TEST(GlobalNewDelete, EveryFormGoesThroughTheMemoryManager) {
  struct alignas(128) OverAligned {
    char bytes[200];
  };
  const std::vector<std::function<void()>> forms = {
      [] {
        int* value = new int(5);
        EXPECT_TRUE(ServedUnderNewDelete(value));
        delete value;  // sized delete
        EXPECT_FALSE(NewDeleteAllocator()->Contains(value));
      },
      [] {
        char* text = new char[300];
        EXPECT_TRUE(ServedUnderNewDelete(text));
        delete[] text;
        EXPECT_FALSE(NewDeleteAllocator()->Contains(text));
      },
      [] {
        auto* object = new OverAligned();
        EXPECT_TRUE(IsAligned(object, 128));
        EXPECT_TRUE(ServedUnderNewDelete(object));
        delete object;  // aligned, sized delete
        EXPECT_FALSE(NewDeleteAllocator()->Contains(object));
      },
      [] {
        auto* objects = new OverAligned[3];
        EXPECT_TRUE(IsAligned(objects, 128));
        delete[] objects;
      },
      [] {
        void* block = ::operator new (64, std::align_val_t{256}, std::nothrow);
        EXPECT_TRUE(IsAligned(block, 256));
        EXPECT_TRUE(ServedUnderNewDelete(block));
        ::operator delete (block, std::align_val_t{256}, std::nothrow);
        EXPECT_FALSE(NewDeleteAllocator()->Contains(block));
      },
      [] {
        void* block = ::operator new[](64, std::nothrow);
        EXPECT_TRUE(ServedUnderNewDelete(block));
        ::operator delete[](block, std::nothrow);
        EXPECT_FALSE(NewDeleteAllocator()->Contains(block));
      },
      [] {
        void* block = ::operator new[](64, std::align_val_t{64});
        ::operator delete[](block, std::align_val_t{64});
        EXPECT_FALSE(NewDeleteAllocator()->Contains(block));
      },
  };
  for (size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(i);
    forms[i]();
  }
}

TEST(GlobalNewDelete, AFailedRequestIsReportedThenThrownOrNull) {
  LogCapture log;
  EXPECT_THROW(static_cast<void>(::operator new(kImpossibleSize)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new[](kImpossibleSize, std::align_val_t{64})), std::bad_alloc);
  EXPECT_EQ(nullptr, ::operator new(kImpossibleSize, std::nothrow));
  EXPECT_EQ(nullptr, ::operator new[](kImpossibleSize, std::align_val_t{32}, std::nothrow));
  if (GetMemoryManager().IsActive()) {
    // Reports come from the label allocators; the system-allocator build never switches to them.
    EXPECT_TRUE(
        log.Contains("Trying to allocate: 1125899906842624B with 16 alignment. MemoryLabel: NewDelete\n"
                     "Allocation happend at: Line:0 in Overloaded New\n"));
    EXPECT_TRUE(log.Contains(
        "with 64 alignment. MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New[]\n"));
  }
}

}  // namespace
