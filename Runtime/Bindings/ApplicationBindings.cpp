#include "Runtime/Bindings/ApplicationBindings.h"

#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptingApi/Core/AsyncOperation.h"

namespace ApplicationBindings {

zemra::Ref<OrvexEngine::AsyncOperation> LoadLevelAsync(zemra::String* name, int32_t index, bool additive,
                                                       bool mustCompleteNextFrame) {
  ResolvedLevel level;
  if (!ResolveLevelPaths(Scripting::StringToCpp(name), index, level))
    return zemra::Ref<OrvexEngine::AsyncOperation>();
  ::AsyncOperation* operation = PreloadLevelOperation::LoadLevel(
      level.levelPath, level.sharedAssetsPath, level.index,
      additive ? PreloadLevelOperation::kAddLevel : PreloadLevelOperation::kLoadLevel, mustCompleteNextFrame);
  return zemra::MakeRef<OrvexEngine::AsyncOperation>(reinterpret_cast<intptr_t>(operation));
}

void CaptureScreenshot(zemra::String* fileName, int32_t superSize) {
  RequestScreenshot(Scripting::StringToCpp(fileName), superSize);
}

}  // namespace ApplicationBindings
