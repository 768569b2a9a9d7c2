#pragma once

#include "ScriptingApi/Core/ScriptBehaviour.h"

namespace zemra {
class Image;
}  // namespace zemra

namespace OrvexDemo {

// The demo's one script: when its level starts, it adds the arena to it.
class ArenaLoader : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(ArenaLoader, OrvexEngine::ScriptBehaviour)

 public:
  void Start();
};

// The demo's scripts as the assembly the demo's data names.
constexpr const char* kDemoAssemblyName = "OrvexDemo.dll";
void RegisterDemoAssembly(zemra::Image& image);

}  // namespace OrvexDemo
