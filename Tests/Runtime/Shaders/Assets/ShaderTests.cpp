#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// A fixed-function shader: every device without programs can draw it.
std::string PlainShader(const std::string& name, const std::string& extra = "") {
  return "Shader \"" + name + "\" { SubShader { " + extra + " Pass { Color (1,1,1,1) } } }";
}

using ShaderObjectTest = ShaderAssetsTest;

TEST_F(ShaderObjectTest, AParsedShaderHasItsOwnRuntimeShaderAndTheDeclaredName) {
  Shader* shader = MakeShader(PlainShader("Test/Plain"));
  EXPECT_TRUE(shader->IsSupported());
  EXPECT_STREQ(shader->GetName(), "Test/Plain");
  ASSERT_NE(shader->GetShaderKitShader(), nullptr);
  EXPECT_NE(shader->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
}

TEST_F(ShaderObjectTest, AShaderNoSubShaderCanRunFallsBackToTheErrorShader) {
  // Two fixed-function sub-shaders on a device without fixed function.
  const DeviceCaps saved = GetDeviceCaps();
  GetDeviceCaps().hasFixedFunction = false;
  LogCapture log;
  Shader* shader = MakeShader(R"(Shader "Test/Unsupported" {
    SubShader { Pass { Color (1,0,0,1) } }
    SubShader { Pass { Color (0,1,0,1) } }
  })");
  GetDeviceCaps() = saved;
  EXPECT_FALSE(shader->IsSupported());
  EXPECT_EQ(shader->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
  EXPECT_STREQ(shader->GetName(), "Test/Unsupported");
  EXPECT_TRUE(log.Contains("Unsupported: 'Test/Unsupported' - Setting to default shader."));
}

}  // namespace
