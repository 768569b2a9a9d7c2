#include "Runtime/Settings/SettingsClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"

void RegisterSettingsClasses() {
  RegisterWrittenClass<PlayerSettings>();
  RegisterWrittenClass<BuildSettings>();
  RegisterWrittenClass<QualitySettings>();
  RegisterWrittenClass<GraphicsSettings>();
}
