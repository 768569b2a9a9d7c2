#include "ScriptingApi/Core/Application.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "ScriptingApi/Core/AsyncOperation.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<zemra::Ref<AsyncOperation>(zemra::String*, int32_t, bool, bool)> s_LoadLevelAsync(
    "OrvexEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");

zemra::InternalCallSite<void(zemra::String*, int32_t)> s_CaptureScreenshot(
    "OrvexEngine.Application::CaptureScreenshot(System.String,System.Int32)");

constexpr int32_t kByName = -1;
}  // namespace

void Application::LoadLevel(int32_t index) {
  s_LoadLevelAsync(nullptr, index, false, true);
}

void Application::LoadLevel(zemra::String* name) {
  s_LoadLevelAsync(name, kByName, false, true);
}

void Application::LoadLevelAdditive(zemra::String* name) {
  s_LoadLevelAsync(name, kByName, true, true);
}

zemra::Ref<AsyncOperation> Application::LoadLevelAsync(zemra::String* name) {
  return s_LoadLevelAsync(name, kByName, false, false);
}

zemra::Ref<AsyncOperation> Application::LoadLevelAdditiveAsync(zemra::String* name) {
  return s_LoadLevelAsync(name, kByName, true, false);
}

void Application::CaptureScreenshot(zemra::String* fileName, int32_t superSize) {
  s_CaptureScreenshot(fileName, superSize);
}

}  // namespace OrvexEngine
