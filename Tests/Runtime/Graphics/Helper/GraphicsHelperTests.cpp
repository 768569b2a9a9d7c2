// Drawing a mesh now and clearing, on the OpenGL ES 2 device of Mesa's software renderer with real shader
// assets: pixels are read back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshClasses.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Helper/DrawMesh.h"
#include "Runtime/Graphics/Helper/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"
#include "Runtime/Shaders/ShaderKit/BuiltinShaderSources.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

class EngineClassesEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    const ClassLibraryRegistration libraries[] = {&RegisterShaderAssetClasses, &RegisterTextureClasses,
                                                  &RegisterMeshClasses};
    InitializeEngine(libraries);
  }
};

testing::Environment* const g_EngineClassesEnvironment =
    testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);

Shader* g_ErrorShader = nullptr;
Shader* g_ClearShader = nullptr;

Shader* BuiltinShaderForTest(const char* fileName) {
  const std::string name = fileName;
  if (name == Shader::kErrorShaderName) return g_ErrorShader;
  return name == Shader::kClearShaderName ? g_ClearShader : nullptr;
}

Shader* MakeShader(const char* text) {
  auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, kMemShader, kCreateObjectDefault));
  shader->Reset();
  shader->SetHideFlags(Material::kEngineInternalHideFlags);
  shader->SetScript(text);
  return shader;
}

// The built-in error and clear shaders from the engine's own texts, a mesh of three vertical strips (one
// sub-mesh each, as quads) across the whole target, and a pass that draws green.
class GraphicsHelperTest : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    g_ErrorShader = MakeShader(ShaderKit::GetErrorShaderSource());
    g_ClearShader = MakeShader(ShaderKit::GetClearShaderSource());
    Shader::SetBuiltinShaderSource(&BuiltinShaderForTest);
    ASSERT_NE(Shader::GetErrorShader(), nullptr);
    m_Green =
        MakeShader("Shader \"Test/Green\" { SubShader { Pass { Color (0,1,0,1) ZTest Always Cull Off } } }");
    m_Mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    for (int strip = 0; strip < 3; ++strip) {
      const float left = -1.0f + 2.0f * static_cast<float>(strip) / 3.0f;
      const float right = left + 2.0f / 3.0f;
      positions.insert(positions.end(), {{left, -1, 0}, {right, -1, 0}, {right, 1, 0}, {left, 1, 0}});
    }
    m_Mesh->SetVertices(positions.data(), positions.size());
    m_Mesh->SetSubMeshCount(3, false);
    for (uint32_t strip = 0; strip < 3; ++strip) {
      const uint32_t quad[] = {4 * strip, 4 * strip + 1, 4 * strip + 2, 4 * strip + 3};
      ASSERT_TRUE(m_Mesh->SetTriangles(quad, 4, strip, kTopologyQuads));
    }
  }

  void TearDown() override {
    SetCurrentCameraViewSource(nullptr);
    for (Object* object : std::initializer_list<Object*>{m_Mesh, m_Green, g_ClearShader, g_ErrorShader})
      Object::DestroySingleObject(object);
    Shader::Cleanup();
    Shader::SetBuiltinShaderSource(nullptr);
    g_ErrorShader = g_ClearShader = nullptr;
    GLES20DeviceTest::TearDown();
  }

  const VertexChannelBindings& ApplyGreen() {
    const VertexChannelBindings* channels = m_Green->ApplyPass(0, 0, 0, nullptr);
    EXPECT_NE(channels, nullptr);
    return *channels;
  }

  // Which of the three strips are green, read in the middle of each.
  std::array<bool, 3> GreenStrips() {
    std::array<bool, 3> green{};
    for (int strip = 0; strip < 3; ++strip)
      green[strip] = ReadPixel(kTestDisplaySize * (2 * strip + 1) / 6, kTestDisplaySize / 2)[1] == 255;
    return green;
  }

  Shader* m_Green = nullptr;
  Mesh* m_Mesh = nullptr;
};

Matrix4x4f Translation(float x, float y) {
  Matrix4x4f matrix;
  matrix.SetIdentity();
  matrix.Get(0, 3) = x;
  matrix.Get(1, 3) = y;
  return matrix;
}

TEST_F(GraphicsHelperTest, ASubMeshIndexPastTheLastDrawsTheLastAndMinusOneDrawsThemAll) {
  struct Case {
    int subMesh;
    std::array<bool, 3> green;
  };
  const Case cases[] = {{0, {true, false, false}},
                        {5, {false, false, true}},
                        {-7, {false, false, true}},
                        {-1, {true, true, true}}};
  Matrix4x4f identity;
  identity.SetIdentity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subMesh);
    ClearBackBuffer(0, 0, 0, 1);
    DrawMeshNow(ApplyGreen(), *m_Mesh, identity, c.subMesh);
    EXPECT_EQ(GreenStrips(), c.green);
  }
}

TEST_F(GraphicsHelperTest, TheDrawTakesItsOwnWorldAndTheCameraViewAndPutsTheDevicesBack) {
  const Matrix4x4f callerWorld = Translation(0.25f, 0.0f);
  Device().SetWorldMatrix(callerWorld.m_Data);
  ClearBackBuffer(0, 0, 0, 1);
  // Moved one strip to the right: the first sub-mesh lands on the middle strip.
  DrawMeshNow(ApplyGreen(), *m_Mesh, Translation(2.0f / 3.0f, 0.0f), 0);
  EXPECT_EQ(GreenStrips(), (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(Device().GetWorldMatrix()[12], 0.25f);

  // A camera whose view moves everything back by one strip.
  SetCurrentCameraViewSource([](Matrix4x4f& worldToCamera) {
    worldToCamera = Translation(-2.0f / 3.0f, 0.0f);
    return true;
  });
  ClearBackBuffer(0, 0, 0, 1);
  DrawMeshNowTRS(ApplyGreen(), *m_Mesh, Vector3f(4.0f / 3.0f, 0, 0), Quaternionf(0, 0, 0, 1), 0);
  EXPECT_EQ(GreenStrips(), (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(Device().GetViewMatrix()[12], 0.0f);
  EXPECT_EQ(Device().GetWorldMatrix()[12], 0.25f);
}

TEST_F(GraphicsHelperTest, APartialViewportIsClearedWithTheClearShaderWhereClearsAreNotLimitedToIt) {
  const float red[4] = {1, 0, 0, 1};
  struct Case {
    bool viewportLimited;
    uint32_t flags;
    std::array<uint8_t, 4> left, right;
  };
  const Case cases[] = {
      {false, GraphicsHelper::kClearColor, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {false, GraphicsHelper::kClearAll, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {false, GraphicsHelper::kClearDepth, {0, 0, 255, 255}, {0, 0, 255, 255}},  // pass 2 writes no colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    GetDeviceCaps().hasViewportLimitedClear = c.viewportLimited;
    ClearBackBuffer(0, 0, 1, 1);
    Device().SetViewport(0, 0, kTestDisplaySize / 2, kTestDisplaySize);
    GraphicsHelper::Clear(c.flags, red, 1.0f, 0);
    Device().SetViewport(0, 0, kTestDisplaySize, kTestDisplaySize);
    EXPECT_EQ(ReadPixel(kTestDisplaySize / 4, kTestDisplaySize / 2), c.left);
    EXPECT_EQ(ReadPixel(3 * kTestDisplaySize / 4, kTestDisplaySize / 2), c.right);
  }
  // The quad's own matrices are gone again.
  EXPECT_EQ(Device().GetProjectionMatrix()[0], 1.0f);
}

}  // namespace
