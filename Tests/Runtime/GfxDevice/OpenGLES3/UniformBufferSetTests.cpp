// Uniform buffers exist from OpenGL ES 3 on. Mesa fixes the OpenGL ES version of a process at its first
// context, so these tests run in a binary of their own, on an OpenGL ES 3 context.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>

#include "Platform/GLES/EGLContext.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"
#include "Runtime/GfxDevice/OpenGLESCommon/UniformBufferSet.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Tests/Support/GLCallRecorder.h"

namespace {

class UniformBuffers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    s_Context = CreateGLESContext(3, 16, 16);
    ASSERT_NE(s_Context, nullptr);
    ASSERT_TRUE(MakeCurrentGLESContext(s_Context));
    ASSERT_TRUE(ResolveGLCoreFunctions());
    GetDeviceCaps().useUniformBlocks = true;
    GetDeviceCaps().maxVertexAttribs = 16;
  }

  static GLESContext* s_Context;
};

GLESContext* UniformBuffers::s_Context = nullptr;

TEST_F(UniformBuffers, BlocksOfOneNameButTwoSizesGetTwoBuffers) {
  UniformBufferSet set;
  set.FindOrCreate(5, 16);
  set.FindOrCreate(5, 32);
  set.FindOrCreate(5, 16);
  EXPECT_EQ(set.GetEntryCount(), 2);
  EXPECT_NE(set.GetBuffer(0), set.GetBuffer(1));
  EXPECT_EQ(set.SetBinding(5, 3, 32), 1);
  EXPECT_EQ(set.GetBindingPoint(1), 3);
  EXPECT_EQ(set.SetBinding(6, 3, 32), -1);
}

TEST_F(UniformBuffers, OnlyChangedCopiesAreUploaded) {
  UniformBufferSet set;
  set.FindOrCreate(1, 16);
  const float value[4] = {1, 2, 3, 4};
  set.SetData(0, 0, value, sizeof(value));
  GLCallRecorder recorder;
  set.Update();
  EXPECT_EQ(recorder.Count("BufferData", GL_UNIFORM_BUFFER), 1);
  set.SetData(0, 0, value, sizeof(value));
  EXPECT_FALSE(set.IsDirty(0));
  set.Update();
  EXPECT_EQ(recorder.Count("BufferData", GL_UNIFORM_BUFFER), 1);
  // A write that does not lie inside the copy is refused.
  set.SetData(0, 8, value, sizeof(value));
  set.SetData(0, -4, value, 4);
  EXPECT_FALSE(set.IsDirty(0));
}

// The program's block is enumerated with its size and member offsets, and the set's buffer feeds it.
TEST_F(UniformBuffers, ABoundBufferFeedsTheProgramsBlock) {
  const std::string vertex =
      "#version 300 es\nin highp vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n";
  const std::string fragment =
      "#version 300 es\nlayout(std140) uniform TintBlock { lowp vec4 padding; lowp vec4 tint; };\n"
      "out lowp vec4 color;\nvoid main() { color = tint; }\n";
  const GLuint program = gGL.CreateProgram();
  const GLuint shaders[2] = {gGL.CreateShader(GL_VERTEX_SHADER), gGL.CreateShader(GL_FRAGMENT_SHADER)};
  ASSERT_TRUE(CompileShader(shaders[0], kGLSLVertex, vertex));
  ASSERT_TRUE(CompileShader(shaders[1], kGLSLFragment, fragment));
  gGL.AttachShader(program, shaders[0]);
  gGL.AttachShader(program, shaders[1]);
  gGL.BindAttribLocation(program, 0, "_glesVertex");
  gGL.LinkProgram(program);
  UseProgram(program);
  GpuParamTable params;
  EnumerateUniforms(program, params, true);
  ASSERT_EQ(params.GetUniformBlocks().size(), 1u);
  const GpuParamTable::UniformBlock& block = params.GetUniformBlocks()[0];
  EXPECT_EQ(block.size, 32);
  ASSERT_EQ(block.members.size(), 2u);
  params.Prepare();
  int blockIndex = -1;
  EXPECT_EQ(params.FindValueParam(FastPropertyName("tint").index, &blockIndex)->location, 16);

  UniformBufferSet set;
  set.FindOrCreate(block.nameId, block.size);
  const int entry = set.SetBinding(block.nameId, block.binding, block.size);
  const float green[4] = {0, 1, 0, 1};
  set.SetData(entry, 16, green, sizeof(green));
  set.Update();
  const float triangle[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  gGL.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, triangle);
  gGL.EnableVertexAttribArray(0);
  gGL.Viewport(0, 0, 16, 16);
  gGL.DrawArrays(GL_TRIANGLES, 0, 3);
  std::array<uint8_t, 4> pixel{};
  gGL.ReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel, (std::array<uint8_t, 4>{0, 255, 0, 255}));
  gGL.DeleteProgram(program);
  gGL.DeleteShader(shaders[0]);
  gGL.DeleteShader(shaders[1]);
}

}  // namespace
