#include "Tests/Support/LogCapture.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace {
// The hook is a plain function; the capture it feeds is the innermost live one. Reports may come from
// any thread, so appends are serialised.
LogCapture* g_ActiveCapture = nullptr;
Mutex g_CaptureMutex;
}  // namespace

LogCapture::LogCapture() : m_Previous(g_ActiveCapture) {
  Mutex::AutoLock lock(g_CaptureMutex);
  g_ActiveCapture = this;
  SetPrintfConsoleHook(&LogCapture::Hook);
}

LogCapture::~LogCapture() {
  Mutex::AutoLock lock(g_CaptureMutex);
  g_ActiveCapture = m_Previous;
  if (m_Previous == nullptr) SetPrintfConsoleHook(nullptr);
}

int LogCapture::Hook(int level, const char* format, va_list args) {
  std::string text = VFormatString(format, args);
  Mutex::AutoLock lock(g_CaptureMutex);
  if (g_ActiveCapture != nullptr) g_ActiveCapture->m_Lines.push_back({level, std::move(text)});
  return 0;  // swallow: tests read the text from here
}

std::string LogCapture::Text() const {
  Mutex::AutoLock lock(g_CaptureMutex);
  std::string text;
  for (const Line& line : m_Lines)
    text += line.text;
  return text;
}
