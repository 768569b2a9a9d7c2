#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

class AsyncOperation;

// The running application as scripts see it: today, loading levels by build index or by name, and
// screenshots.
class Application {
 public:
  Application() = delete;
  // Replaces the open level; the load completes in the next frame.
  static void LoadLevel(int32_t index);
  static void LoadLevel(zemra::String* name);
  // Adds the level's objects to the open one; the load completes in the next frame.
  static void LoadLevelAdditive(zemra::String* name);
  // The same loads in the background; null when no level of that name is in the build.
  static zemra::Ref<AsyncOperation> LoadLevelAsync(zemra::String* name);
  static zemra::Ref<AsyncOperation> LoadLevelAdditiveAsync(zemra::String* name);
  // Writes the next presented frame as a PNG file of that name in the documents folder; a super-size of 2 or
  // more renders it that many times larger.
  static void CaptureScreenshot(zemra::String* fileName, int32_t superSize = 0);
};

}  // namespace OrvexEngine
