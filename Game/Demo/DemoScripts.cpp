#include "Game/Demo/DemoScripts.h"

#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Application.h"

ZEMRA_REFLECT(OrvexDemo::ArenaLoader, "OrvexDemo", "ArenaLoader") {
  ZEMRA_METHOD(Start);
}

namespace OrvexDemo {

void ArenaLoader::Start() {
  OrvexEngine::Application::LoadLevelAdditive(zemra::String::FromUtf8("Arena").Get());
}

void RegisterDemoAssembly(zemra::Image& image) {
  image.Add<ArenaLoader>();
}

}  // namespace OrvexDemo
