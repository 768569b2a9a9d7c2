#pragma once

#include <functional>
#include <utility>

#include "Runtime/Core/Threads/Thread.h"

// Runs a callable on an engine thread; joins it when asked or when going out of scope.
class TestThread {
 public:
  explicit TestThread(std::function<void()> body) : m_Body(std::move(body)) { m_Thread.Run(&Entry, this); }
  ~TestThread() { Join(); }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  void Join() { m_Thread.WaitForExit(false); }

 private:
  static int Entry(void* self) {
    static_cast<TestThread*>(self)->m_Body();
    return 0;
  }

  std::function<void()> m_Body;
  Thread m_Thread;
};
