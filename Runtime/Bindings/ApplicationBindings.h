#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class AsyncOperation;
}  // namespace OrvexEngine
namespace zemra {
class String;
}  // namespace zemra

// The native side of OrvexEngine.Application.
namespace ApplicationBindings {
// Queues the load of the level named (index -1) or of the build index, replacing the open level or added to
// it; a load that must complete next frame blocks the next frame until it is in. Null, with the player's
// error, when the build has no such level.
zemra::Ref<OrvexEngine::AsyncOperation> LoadLevelAsync(zemra::String* name, int32_t index, bool additive,
                                                       bool mustCompleteNextFrame);
// Records a screenshot of the next presented frame in the documents folder.
void CaptureScreenshot(zemra::String* fileName, int32_t superSize);
}  // namespace ApplicationBindings
