#pragma once

#include <cstdarg>
#include <string>
#include <vector>

// Captures everything the engine prints to the console while it lives, through the console hook.
// One per test; the previous hook is restored afterwards. Output is not passed on to standard output.
class LogCapture {
 public:
  struct Line {
    int level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything printed, in order, concatenated.
  std::string Text() const;
  const std::vector<Line>& Lines() const { return m_Lines; }
  bool Contains(const std::string& fragment) const { return Text().find(fragment) != std::string::npos; }
  bool Empty() const { return m_Lines.empty(); }
  void Clear() { m_Lines.clear(); }

 private:
  static int Hook(int level, const char* format, va_list args);
  std::vector<Line> m_Lines;
  LogCapture* m_Previous;
};
