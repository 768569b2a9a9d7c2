#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Objects/GameObject.h"

namespace cameratest {

// What the renderers' game objects and event listeners were told, in order: "visible <name>",
// "invisible <name>" for the messages and "event <code> <name>" for the listeners.
std::vector<std::string>& Events();
// Runs after a visibility message was recorded, with the game object that received it.
std::function<void(Orvex::GameObject&)>& OnVisibilityMessage();

// Game objects with a renderer (a plain Renderer: "LineRenderer" is not written here) and a component that
// hears the visibility messages; all destroyed after the test.
class RendererFixture : public testing::Test {
 public:
  Renderer& MakeRenderer(const std::string& name);
  // Records the renderer's listener events into Events().
  void Listen(Renderer& renderer);

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::vector<int> m_Objects;
};

}  // namespace cameratest
