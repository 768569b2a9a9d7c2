#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr uint32_t kClientRing = 64 * 1024;
constexpr int kDisplay = kTestDisplaySize;
constexpr int kFormatRGBA32 = 4;
constexpr int kDepthFormat24 = 2;

using ScreenPixels = std::vector<uint8_t>;
using Scene = std::function<void(GfxDevice&)>;

class GfxDeviceClientTest : public GLES20DeviceTest {
 protected:
  void TearDown() override {
    m_Client.reset();
    EXPECT_FALSE(m_Log.Contains("Gfx command not handled")) << m_Log.Text();
    Device().DisableScissor();
    UseNoTextureStages(Device());
    GLES20DeviceTest::TearDown();
  }

  GfxDeviceClient& MakeClient(bool threaded) {
    m_Client = std::make_unique<GfxDeviceClient>(Device(), threaded, kClientRing);
    return *m_Client;
  }

  static ScreenPixels Capture(GfxDevice& device) {
    ScreenPixels pixels(kDisplay * kDisplay * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kDisplay, kDisplay, pixels.data()));
    return pixels;
  }

  // The scene's pixels drawn on the device directly, then through a client of each kind: all three agree.
  // Answers the direct pixels.
  ScreenPixels ExpectSamePixels(const Scene& scene) {
    scene(Device());
    const ScreenPixels direct = Capture(Device());
    for (const bool threaded : {false, true}) {
      GfxDeviceClient& client = MakeClient(threaded);
      scene(client);
      const ScreenPixels through = Capture(client);
      m_Client.reset();
      EXPECT_EQ(direct, through) << (threaded ? "threaded" : "not threaded");
    }
    return direct;
  }

  LogCapture m_Log;
  std::unique_ptr<GfxDeviceClient> m_Client;
};

void ClearTo(GfxDevice& device, float r, float g, float b) {
  const float color[4] = {r, g, b, 1};
  device.Clear(kClearColor | kClearDepth | kClearStencil, color, 1.0f, 0);
}

// State objects, transforms, scissor, viewport and immediate geometry with blending.
void StateScene(GfxDevice& device) {
  ResetScene(device);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0.25f, 0, 0);
  device.SetScissorRect(kDisplay / 4, kDisplay / 4, kDisplay / 2, kDisplay / 2);
  ClearTo(device, 0, 0.5f, 0);
  device.DisableScissor();
  Matrix4x4f half;
  half.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
  device.SetWorldMatrix(half.m_Data);
  BlendStateDesc additive;
  additive.srcBlend = kBlendOne;
  additive.dstBlend = kBlendOne;
  device.SetBlendState(device.CreateBlendState(additive), 0.0f);
  device.SetStencilState(device.CreateStencilState(StencilStateDesc()), 0);
  DrawFullScreenTriangle(device, 0, 0, 0.75f, 1);
  device.SetBlendState(device.CreateBlendState(BlendStateDesc()), 0.0f);
}

// A texture uploaded whole and patched, sampled through a combiner pass resolved from a property sheet.
void TextureScene(GfxDevice& device) {
  ResetScene(device);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0, 0, 0);
  const uint8_t blue[4] = {0, 0, 255, 255};
  const GfxTextureId texture = CreateSolidTexture(device, 8, blue);
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  device.UploadTextureSubData2D(texture, white.data(), static_cast<int>(white.size()), 0, 0, 0, 4, 4,
                                kFormatRGBA32, 0);
  const int property = FastPropertyName("_ClientTex").index;
  ShaderKit::PropertySheet sheet;
  sheet.GetOrCreateTexEnv(property).SetTexture(texture, static_cast<int>(TextureDimension::Dim2D));
  ShaderKit::ParserTextureStage stage;
  stage.textureID = property;
  stage.colorCombiner = kCombineReplaceTexture;
  stage.alphaCombiner = kCombineReplaceTexture;
  TextureCombinersHandle* combiners = device.CreateTextureCombiners(1, &stage, &sheet, false, false);
  ASSERT_NE(nullptr, combiners);
  device.SetTextureCombiners(combiners, &sheet);
  DrawFullScreenTriangle(device, 1, 1, 1, 1);
  device.DeleteTextureCombiners(combiners);
  EXPECT_EQ(nullptr, combiners);
  device.SetTextureCombiners(nullptr, &sheet);
  device.DeleteTexture(texture);
}

// A render texture drawn into, then sampled onto the back buffer.
void RenderTextureScene(GfxDevice& device) {
  ResetScene(device);
  const GfxTextureId texture = device.CreateTextureID();
  RenderSurfaceHandle color =
      device.CreateRenderColorSurface(texture, 16, 16, 1, 0, TextureDimension::Dim2D, 0, 0);
  RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 1, 0, kDepthFormat24, 0);
  device.SetRenderTargets(1, &color, depth, 0, -1);
  device.SetViewport(0, 0, 16, 16);
  ClearTo(device, 1, 0.5f, 0);
  RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
  device.SetRenderTargets(1, &backColor, device.GetBackBufferDepthSurface(), 0, -1);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0, 0, 0);
  device.SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Point, 1, 1, false, 0);
  const int property = FastPropertyName("_ClientTarget").index;
  ShaderKit::PropertySheet sheet;
  sheet.GetOrCreateTexEnv(property).SetTexture(texture, static_cast<int>(TextureDimension::Dim2D));
  ShaderKit::ParserTextureStage stage;
  stage.textureID = property;
  stage.colorCombiner = kCombineReplaceTexture;
  stage.alphaCombiner = kCombineReplaceTexture;
  TextureCombinersHandle* combiners = device.CreateTextureCombiners(1, &stage, &sheet, false, false);
  device.SetTextureCombiners(combiners, &sheet);
  DrawFullScreenTriangle(device, 1, 1, 1, 1);
  device.SetTextureCombiners(nullptr, &sheet);
  device.DeleteTextureCombiners(combiners);
  device.DestroyRenderSurface(color);
  device.DestroyRenderSurface(depth);
  EXPECT_EQ(nullptr, color);
}

constexpr char kTintProgram[] = R"(!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
void main() { gl_FragColor = _Tint; }
#endif
)";

// Binds one sub-program (none with null) as the shader kit does: threadable devices take the prepared
// parameters, the client takes the sub-programs.
void BindProgram(GfxDevice& device, ShaderKit::SubProgram* subProgram,
                 const ShaderKit::PropertySheet& sheet) {
  auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
  if (threadable == nullptr) {
    const ShaderKit::SubProgram* subPrograms[6] = {subProgram};
    device.SetShadersMainThread(subPrograms, &sheet);
    return;
  }
  GpuProgram* programs[6] = {};
  const GpuParamTable* tables[6] = {};
  const uint8_t* values[6] = {};
  std::vector<uint8_t> buffer;
  if (subProgram != nullptr) {
    GpuParamTable* params = threadable->CreateShaderParameters(subProgram, 0);
    params->Prepare();
    buffer.resize(static_cast<size_t>(params->GetValueBufferSize()));
    ShaderKit::PrepareGpuParamValues(*params, &sheet, buffer.data(), nullptr);
    programs[0] = subProgram->GetGpuProgram();
    tables[0] = params;
    values[0] = buffer.data();
  }
  threadable->SetShadersThreadable(nullptr, programs, tables, values);
}

// A program compiled by the device that draws, bound with its parameter values, then destroyed in order.
void ProgramScene(GfxDevice& device) {
  ResetScene(device);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0, 0, 0);
  GpuProgramCreationRecord record;
  GpuProgram* program = device.CreateGpuProgram(kTintProgram, record);
  ASSERT_NE(nullptr, program);
  auto* subProgram = new ShaderKit::SubProgram(program, record);
  ShaderKit::PropertySheet sheet;
  const float green[4] = {0, 1, 0, 1};
  sheet.SetVector(FastPropertyName("_Tint").index, green);
  BindProgram(device, subProgram, sheet);
  EXPECT_TRUE(device.IsShaderActive(1));
  DrawFullScreenTriangle(device, 1, 0, 0, 1);
  // A property block overrides the sheet's value for the next draw: the left half turns blue.
  MaterialPropertyBlock block;
  const float blue[4] = {0, 0, 1, 1};
  block.AddVector(FastPropertyName("_Tint").index, blue);
  device.SetMaterialProperties(block);
  device.ImmediateBegin(kPrimitiveTriangles);
  for (const auto& corner : {std::array<float, 2>{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1}})
    device.ImmediateVertex(corner[0], corner[1], 0);
  device.ImmediateEnd();
  BindProgram(device, nullptr, sheet);
  device.DestroySubProgram(subProgram);
}

// Interleaved position and colour, as the dynamic buffer lays out those two channels.
struct ColoredVertex {
  float position[3];
  uint32_t rgba;
};
constexpr uint32_t kPositionAndColor = (1u << kMeshChannelVertex) | (1u << kMeshChannelColor);

VertexChannelBindings PositionAndColorBindings() {
  VertexChannelBindings bindings;
  bindings.Bind(kMeshChannelVertex, 1);
  bindings.Bind(kMeshChannelColor, 2);
  return bindings;
}

// A mesh buffer drawn, rewritten through a mapped stream and drawn with custom indices, then a dynamic
// chunk in the corner.
void VertexBufferScene(GfxDevice& device) {
  ResetScene(device);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0, 0, 0);
  TextureCombinersHandle* none = device.CreateTextureCombiners(0, nullptr, nullptr, false, false);
  device.SetTextureCombiners(none, nullptr);
  std::vector<ColoredVertex> quad = {{{-0.5f, -0.5f, 0}, 0xFF00FF00u},
                                     {{0.5f, -0.5f, 0}, 0xFF00FF00u},
                                     {{0.5f, 0.5f, 0}, 0xFF00FF00u},
                                     {{-0.5f, 0.5f, 0}, 0xFF00FF00u}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  VertexBufferData data;
  data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  data.channels[kMeshChannelColor] = {0, 12, kChannelFormatColor, 4};
  data.streams[0] = {kPositionAndColor, 0, 0, 0, sizeof(ColoredVertex), 0};
  data.buffer = reinterpret_cast<const uint8_t*>(quad.data());
  data.bufferSize = quad.size() * sizeof(ColoredVertex);
  data.vertexCount = 4;
  VBO* vbo = device.CreateVBO();
  vbo->SetVertexStreamMode(0, kStreamModeDynamic);
  vbo->UpdateVertexData(data);
  vbo->UpdateIndexData({indices, 6, 0});
  // A threaded buffer answers from the bytes it was given, without asking the worker's buffer.
  const auto* client = dynamic_cast<GfxDeviceClient*>(&device);
  if (client != nullptr && client->IsThreaded())
    EXPECT_EQ(static_cast<int>(data.bufferSize + sizeof(indices)), vbo->GetRuntimeMemorySize());
  vbo->DrawVBO(PositionAndColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
  VertexStreamMapping mapping;
  ASSERT_TRUE(vbo->MapVertexStream(mapping, 0));
  for (uint32_t vertex = 0; vertex < mapping.vertexCount; ++vertex)
    reinterpret_cast<ColoredVertex*>(mapping.data + vertex * mapping.stride)->rgba = 0xFFFF0000u;  // blue
  vbo->UnmapVertexStream(0);
  vbo->DrawCustomIndexed(PositionAndColorBindings(), indices, 6, kPrimitiveTriangles, 0, 4, 4);
  device.DeleteVBO(vbo);

  DynamicVBO& dynamic = device.GetDynamicVBO();
  void* vertices = nullptr;
  uint16_t* noIndices = nullptr;
  ASSERT_TRUE(dynamic.GetChunk(kPositionAndColor, 3, 0, kDrawTriangleStrip, &vertices, &noIndices));
  const ColoredVertex corner[3] = {
      {{-1, -1, 0}, 0xFF0000FFu}, {{-0.5f, -1, 0}, 0xFF0000FFu}, {{-1, -0.5f, 0}, 0xFF0000FFu}};  // red
  std::memcpy(vertices, corner, sizeof(corner));
  dynamic.ReleaseChunk(3, 0);
  dynamic.DrawChunk(PositionAndColorBindings());
  device.DeleteTextureCombiners(none);
}

// Batches and skinning read the caller's vertex, index and bone data by address, on the worker: the data
// live as long as a mesh's would.
constexpr uint32_t kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kRed = 0xFF0000FFu, kYellow = 0xFF00FFFFu;
const ColoredVertex kBatchedQuads[8] = {
    {{-1, -1, 0}, kGreen},    {{-0.5f, -1, 0}, kGreen}, {{-0.5f, -0.5f, 0}, kGreen}, {{-1, -0.5f, 0}, kGreen},
    {{0.5f, 0.5f, 0}, kBlue}, {{1, 0.5f, 0}, kBlue},    {{1, 1, 0}, kBlue},          {{0.5f, 1, 0}, kBlue}};
const uint16_t kBatchedQuadIndices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
const ColoredVertex kSmallQuad[4] = {{{-0.25f, -0.25f, 0}, kRed},
                                     {{0.25f, -0.25f, 0}, kRed},
                                     {{0.25f, 0.25f, 0}, kRed},
                                     {{-0.25f, 0.25f, 0}, kRed}};
// Sprite vertices: position and texture coordinate.
const float kSpriteVertices[4][5] = {
    {-0.25f, -0.25f, 0, 0, 0}, {0.25f, -0.25f, 0, 1, 0}, {0.25f, 0.25f, 0, 1, 1}, {-0.25f, 0.25f, 0, 0, 1}};

VertexBufferData ColoredVertices(const ColoredVertex* vertices, uint32_t count) {
  VertexBufferData data;
  data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  data.channels[kMeshChannelColor] = {0, 12, kChannelFormatColor, 4};
  data.streams[0] = {kPositionAndColor, 0, 0, 0, sizeof(ColoredVertex), 0};
  data.buffer = reinterpret_cast<const uint8_t*>(vertices);
  data.bufferSize = count * sizeof(ColoredVertex);
  data.vertexCount = count;
  return data;
}

// Two quads of one buffer in one static batch (bottom-left, top-right), then a dynamic batch of a mesh
// moved to the top-left and a yellow sprite in the centre.
void BatchingScene(GfxDevice& device) {
  ResetScene(device);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0, 0, 0);
  TextureCombinersHandle* none = device.CreateTextureCombiners(0, nullptr, nullptr, false, false);
  device.SetTextureCombiners(none, nullptr);
  VBO* vbo = device.CreateVBO();
  vbo->UpdateVertexData(ColoredVertices(kBatchedQuads, 8));
  vbo->UpdateIndexData({kBatchedQuadIndices, 12, 0});
  const IndexBufferData quadIndices{kBatchedQuadIndices, 12, 0};
  device.BeginStaticBatching(PositionAndColorBindings(), kPrimitiveTriangles);
  EXPECT_EQ(1, device.StaticBatchMesh(0, 4, quadIndices, 0, 6));
  EXPECT_EQ(2, device.StaticBatchMesh(4, 4, quadIndices, static_cast<int>(6 * sizeof(uint16_t)), 6));
  Matrix4x4f identity;
  identity.SetIdentity();
  device.EndStaticBatching(*vbo, identity, 0, 0);
  device.DeleteVBO(vbo);

  device.BeginDynamicBatching(PositionAndColorBindings(), kPositionAndColor, 8, 12, kPrimitiveTriangles);
  Matrix4x4f topLeft;
  topLeft.SetTranslate(Vector3f(-0.5f, 0.5f, 0));
  device.DynamicBatchMesh(topLeft, ColoredVertices(kSmallQuad, 4), 0, 4, {kBatchedQuadIndices, 6, 0}, 0, 6);
  SpriteBatchData sprite;
  sprite.vertices = kSpriteVertices;
  sprite.vertexCount = 4;
  sprite.indices = kBatchedQuadIndices;
  sprite.indexCount = 6;
  sprite.color = kYellow;
  EXPECT_EQ(4, device.DynamicBatchSprite(nullptr, sprite));
  device.EndDynamicBatching(0);
  // The batches leave the world matrix at identity; the client's mirror follows.
  EXPECT_EQ(0, std::memcmp(identity.m_Data, device.GetWorldMatrix(), sizeof(identity.m_Data)));
  device.DeleteTextureCombiners(none);
}

// One bone moves a bottom-left quad to the centre: its positions are skinned into stream 0 of a buffer
// whose colours sit in stream 1.
const float kSkinSource[4][3] = {
    {-0.75f, -0.75f, 0}, {-0.25f, -0.75f, 0}, {-0.25f, -0.25f, 0}, {-0.75f, -0.25f, 0}};
const int32_t kSkinInfluences[4] = {0, 0, 0, 0};
const uint32_t kSkinColors[4] = {kBlue, kBlue, kBlue, kBlue};
uint8_t gSkinBuffer[sizeof(kSkinSource) + sizeof(kSkinColors)];

Matrix4x4f SkinBone() {
  Matrix4x4f bone;
  bone.SetTranslate(Vector3f(0.5f, 0.5f, 0));
  return bone;
}

void SkinningScene(GfxDevice& device) {
  ResetScene(device);
  device.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(device, 0, 0, 0);
  TextureCombinersHandle* none = device.CreateTextureCombiners(0, nullptr, nullptr, false, false);
  device.SetTextureCombiners(none, nullptr);
  std::memcpy(gSkinBuffer, kSkinSource, sizeof(kSkinSource));
  std::memcpy(gSkinBuffer + sizeof(kSkinSource), kSkinColors, sizeof(kSkinColors));
  VertexBufferData data;
  data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  data.channels[kMeshChannelColor] = {1, 0, kChannelFormatColor, 4};
  data.streams[0] = {1u << kMeshChannelVertex, 0, 0, 0, 12, 0};
  data.streams[1] = {1u << kMeshChannelColor, sizeof(kSkinSource), 0, 0, 4, 0};
  data.buffer = gSkinBuffer;
  data.bufferSize = sizeof(gSkinBuffer);
  data.vertexCount = 4;
  VBO* vbo = device.CreateVBO();
  vbo->SetVertexStreamMode(0, kStreamModeDynamic);
  vbo->UpdateVertexData(data);
  vbo->UpdateIndexData({kBatchedQuadIndices, 6, 0});
  static const Matrix4x4f bone = SkinBone();
  SkinMeshJob job;
  job.bones = &bone;
  job.influences = kSkinInfluences;
  job.sourceVertices = kSkinSource;
  job.vertexCount = 4;
  job.channels = SkinMeshJob::kPosition;
  device.BeginSkinning(1);
  EXPECT_TRUE(device.SkinMesh(job, vbo));
  device.EndSkinning();
  vbo->DrawVBO(PositionAndColorBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
  device.DeleteVBO(vbo);
  device.DeleteTextureCombiners(none);
}

using Texel = std::array<uint8_t, 4>;

Texel TexelAt(const ScreenPixels& pixels, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * kDisplay + x) * 4;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// Each scene drawn directly, by a client that forwards and by a threaded one gives the same pixels, and the
// pixels the scene means: the bottom-left corner and the centre.
TEST_F(GfxDeviceClientTest, ScenesMatchTheDirectDevice) {
  struct Case {
    const char* name;
    Scene scene;
    Texel corner;
    Texel center;
  };
  const Case cases[] = {
      {"state", StateScene, {64, 0, 0, 255}, {0, 128, 191, 255}},
      {"texture", TextureScene, {255, 255, 255, 255}, {0, 0, 255, 255}},
      {"render texture", RenderTextureScene, {255, 128, 0, 255}, {255, 128, 0, 255}},
      {"program", ProgramScene, {0, 0, 255, 255}, {0, 255, 0, 255}},
      {"vertex buffers", VertexBufferScene, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {"batches", BatchingScene, {0, 255, 0, 255}, {255, 255, 0, 255}},
      {"skinning", SkinningScene, {0, 0, 0, 255}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenPixels direct = ExpectSamePixels(c.scene);
    EXPECT_EQ(c.corner, TexelAt(direct, 0, 0));
    EXPECT_EQ(c.center, TexelAt(direct, kDisplay / 2, kDisplay / 2));
  }
}

// The client's objects are its own, one per description, and their real objects arrive with the worker.
TEST_F(GfxDeviceClientTest, StateObjectsAreSharedPerDescription) {
  GfxDeviceClient& client = MakeClient(true);
  BlendStateDesc desc;
  desc.dstBlend = kBlendOne;
  const BlendStateObject* first = client.CreateBlendState(desc);
  EXPECT_EQ(first, client.CreateBlendState(desc));
  EXPECT_NE(first, client.CreateBlendState(BlendStateDesc()));
  client.FinishRendering();
  EXPECT_EQ(Device().CreateBlendState(desc), RealStateOf(first));
}

// Answers that never cross to the worker: mirrored state and lazily multiplied transforms.
TEST_F(GfxDeviceClientTest, MirroredStateIsAnsweredByTheClient) {
  GfxDeviceClient& client = MakeClient(true);
  EXPECT_FALSE(client.IsScissorEnabled());  // unknown until set
  client.SetScissorRect(1, 2, 3, 4);
  int rect[4];
  client.GetScissorRect(rect);
  EXPECT_TRUE(client.IsScissorEnabled());
  EXPECT_EQ(4, rect[3]);
  client.SetViewport(5, 6, 7, 8);
  client.GetViewport(rect);
  EXPECT_EQ(5, rect[0]);
  client.SetWireframe(true);
  EXPECT_TRUE(client.GetWireframe());
  client.SetWireframe(false);

  Matrix4x4f view;
  view.SetTranslate(Vector3f(1, 2, 3));
  Matrix4x4f world;
  world.SetScale(Vector3f(2, 2, 2));
  client.SetViewMatrix(view.m_Data);
  client.SetWorldMatrix(world.m_Data);
  Matrix4x4f worldView;
  client.GetWorldViewMatrix(worldView);
  Matrix4x4f expected = view;
  expected *= world;
  EXPECT_EQ(0, std::memcmp(expected.m_Data, worldView.m_Data, sizeof(expected.m_Data)));

  EXPECT_FALSE(client.IsInsideFrame());
  client.EndFrame();  // outside a frame: nothing
  EXPECT_EQ(0u, MakeClient(false).InsertCPUFence());
}

// A frame waits for the present before it at most one frame behind: presenting twice without a frame start
// asks for one signal, which the next frame start takes.
TEST_F(GfxDeviceClientTest, FramesArePacedByPresents) {
  GfxDeviceClient& client = MakeClient(true);
  for (int frame = 0; frame < 3; ++frame) {
    client.BeginFrame();
    ClearTo(client, 0, 0, 0);
    client.EndFrame();
    client.PresentFrame();
    if (frame == 1) client.PresentFrame();
  }
  client.BeginFrame();
  client.EndFrame();
  client.FinishRendering();
  EXPECT_EQ(4u, client.GetWorker().GetLastPresentedFrame());
  client.WaitOnCPUFence(client.InsertCPUFence());
}

// Ownership nests: the context moves to the calling thread once and back once, and between the two the
// client forwards calls to the real device.
TEST_F(GfxDeviceClientTest, ThreadOwnershipMovesTheContextOnce) {
  GfxDeviceClient& client = MakeClient(true);
  client.AcquireThreadOwnership();
  client.AcquireThreadOwnership();
  EXPECT_FALSE(client.IsSerializing());
  // Buffers made, drawn and destroyed meanwhile are real ones of this thread, the dynamic one too.
  VertexBufferScene(client);
  EXPECT_EQ((std::array<uint8_t, 4>{0, 0, 255, 255}), ReadPixel(kDisplay / 2, kDisplay / 2));
  EXPECT_EQ((std::array<uint8_t, 4>{255, 0, 0, 255}), ReadPixel(0, 0));
  client.SetViewport(0, 0, kDisplay, kDisplay);
  ClearTo(client, 0, 1, 0);
  EXPECT_EQ((std::array<uint8_t, 4>{0, 255, 0, 255}), ReadPixel(1, 1));
  client.ReleaseThreadOwnership();
  EXPECT_FALSE(client.IsSerializing());
  client.ReleaseThreadOwnership();
  EXPECT_TRUE(client.IsSerializing());
  ClearTo(client, 0, 0, 1);
  const ScreenPixels pixels = Capture(client);
  EXPECT_EQ(255, pixels[2]);
}

// Synchronous queries wait for the worker and hand back what the real device answered.
TEST_F(GfxDeviceClientTest, SynchronousCallsReturnTheWorkersAnswer) {
  GfxDeviceClient& client = MakeClient(true);
  EXPECT_EQ(Device().QueryRegionPair(1, 2, 3, 4, 5, 6), client.QueryRegionPair(1, 2, 3, 4, 5, 6));
  LogCapture log;
  RenderSurfaceHandle none = nullptr;
  client.SetRenderTargets(1, &none, nullptr, 0, 0);  // no records: the back buffer
  RenderSurfaceHandle color =
      client.CreateRenderColorSurface(client.CreateTextureID(), 16, 16, 1, 0, TextureDimension::Dim2D, 0, 0);
  RenderSurfaceHandle depth = client.CreateRenderDepthSurface(0, 8, 8, 1, 0, 0, 0);
  client.SetRenderTargets(1, &color, depth, 0, 0);
  EXPECT_TRUE(log.Contains("Dimensions of color surface does not match dimensions of depth surface"));
  RenderSurfaceHandle back = client.GetBackBufferColorSurface();
  client.SetRenderTargets(1, &back, client.GetBackBufferDepthSurface(), 0, 0);
  client.DestroyRenderSurface(color);
  client.DestroyRenderSurface(depth);
  client.DestroyRenderSurface(depth);  // already gone: nothing
  client.SynchronizeStats();
  client.FinishRendering();
}

}  // namespace
