#include "Runtime/Platform/DeviceServices.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <string>

#include "Runtime/Platform/ShellServices.h"

namespace {

constexpr int kVibrationSoundID = 4095;

// Written on the main thread while a device is made, read afterwards.
void* g_MainGLContext = nullptr;
void* g_RenderingContext = nullptr;

void* TakeMainDisplayContext() {
  RenderingShell& shell = GetRenderingShell();
  void* context = shell.MainDisplayGLContext();
  return context != nullptr ? context : shell.MainDisplayGLContext();
}

bool IsOpenableURL(const char* url) {
  if (url == nullptr || !isalpha(static_cast<unsigned char>(url[0]))) return false;
  const char* colon = strchr(url, ':');
  if (colon == nullptr || colon[1] == '\0') return false;
  for (const char* c = url; c < colon; ++c) {
    if (!isalnum(static_cast<unsigned char>(*c)) && *c != '+' && *c != '-' && *c != '.') return false;
  }
  for (const char* c = colon; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F) return false;
  }
  return true;
}

}  // namespace

void PlayVibration() {
  GetDeviceShell().PlaySystemSound(kVibrationSoundID);
}

void OpenURLWithSystem(const char* url) {
  if (IsOpenableURL(url)) GetDeviceShell().OpenURL(url);
}

bool ComputeMD5(const uint8_t* data, size_t length, uint8_t digest[16]) {
  unsigned int size = 0;
  EVP_Digest(data, length, digest, &size, EVP_md5(), nullptr);
  return true;
}

bool InitializeGLESContext(int /*level*/) {
  RenderingShell& shell = GetRenderingShell();
  g_MainGLContext = shell.MainGLContext();
  int width = 0;
  int height = 0;
  shell.InitMainDisplayRendering(&width, &height);
  g_RenderingContext = TakeMainDisplayContext();
  shell.SetCurrentGLContext(g_RenderingContext);
  shell.SetWindowRect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
  return g_MainGLContext != nullptr;
}

bool IsGLESContextValid() {
  return true;
}

bool CheckGLESContextLost(bool* lost) {
  *lost = false;
  return true;
}

void MakeGLESContextCurrent() {
  if (g_RenderingContext == nullptr) g_RenderingContext = TakeMainDisplayContext();
  GetRenderingShell().SetCurrentGLContext(g_RenderingContext);
}

void ClearGLESContext() {
  GetRenderingShell().SetCurrentGLContext(nullptr);
}

void ReleaseGLESContext(int /*value*/) {}
