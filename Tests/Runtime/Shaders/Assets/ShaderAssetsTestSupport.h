#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/DynamicArray.h"

class Material;
class Object;
class ScriptMapper;
class Shader;

// A shader asset made from text as scripts make one (created from code, then given its text).
Shader* MakeShader(const std::string& text, int hideFlags = 0);
// The object's binary image.
std::vector<uint8_t> WriteBytes(Object& object);
// A new object of the class read from the bytes, then woken as a loaded object is.
Object* ReadObject(int classID, const std::vector<uint8_t>& bytes);
void DestroyForTest(Object* object);

// Tests of the shader assets start with the error shader in place (built from the engine's own text for the
// device of the test) and a script mapper in the manager context; everything the test made is destroyed
// afterwards and the shader kit shut down, so each test starts afresh.
class ShaderAssetsEnvironment {
 public:
  void SetUp();
  void TearDown();

  ScriptMapper& Mapper() { return *m_Mapper; }
  // Registers the shader with the script mapper under its declared name.
  void Register(Shader& shader);

 private:
  ScriptMapper* m_Mapper = nullptr;
};

class ShaderAssetsTest : public testing::Test {
 protected:
  void SetUp() override { assets.SetUp(); }
  void TearDown() override { assets.TearDown(); }
  ShaderAssetsEnvironment assets;
};
