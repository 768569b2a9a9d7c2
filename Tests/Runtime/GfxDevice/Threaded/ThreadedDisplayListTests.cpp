#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr uint32_t kListRing = 64 * 1024;
constexpr int kListDisplay = kTestDisplaySize;

constexpr char kGlobalTintProgram[] = R"(!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _ListTint;
void main() { gl_FragColor = _ListTint; }
#endif
)";

using ListTexel = std::array<uint8_t, 4>;

// Fixed-function draws with the vertex colour alone.
void UseNoCombinerStages(GfxDevice& device) {
  TextureCombinersHandle* none = device.CreateTextureCombiners(0, nullptr, nullptr, false, false);
  device.SetTextureCombiners(none, nullptr);
  device.DeleteTextureCombiners(none);
}

// Lists recorded and called on a client of each kind over the shared test device.
class DisplayListTest : public GLES20DeviceTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    m_Client = std::make_unique<GfxDeviceClient>(Device(), GetParam(), kListRing);
    SetGfxDevice(m_Client.get());
    m_Client->SetViewport(0, 0, kListDisplay, kListDisplay);
    RasterStateDesc noCulling;
    noCulling.cullMode = kCullOff;
    m_Client->SetRasterState(m_Client->CreateRasterState(noCulling));
    DepthStateDesc noDepth;
    noDepth.depthWrite = false;
    noDepth.depthFunc = kCompareAlways;
    m_Client->SetDepthState(m_Client->CreateDepthState(noDepth));
  }
  void TearDown() override {
    for (ThreadedDisplayList* list : m_Lists)
      list->Release();
    m_Client.reset();
    SetGfxDevice(&Device());
    EXPECT_FALSE(m_Log.Contains("Gfx command not handled")) << m_Log.Text();
    GLES20DeviceTest::TearDown();
  }

  GfxDeviceClient& Client() { return *m_Client; }

  ThreadedDisplayList* Keep(ThreadedDisplayList* list) {
    if (list != nullptr) m_Lists.push_back(list);
    return list;
  }

  ListTexel Center() {
    std::vector<uint8_t> pixels(kListDisplay * kListDisplay * 4);
    EXPECT_TRUE(Client().CaptureScreenshot(0, 0, kListDisplay, kListDisplay, pixels.data()));
    const size_t at = (kListDisplay / 2 * kListDisplay + kListDisplay / 2) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }

  void ClearBlack() {
    const float black[4] = {0, 0, 0, 1};
    Client().Clear(kClearColor, black, 1.0f, 0);
  }

  LogCapture m_Log;
  std::unique_ptr<GfxDeviceClient> m_Client;
  std::vector<ThreadedDisplayList*> m_Lists;
};

// The recording takes effect once at its end, and every call draws it again.
TEST_P(DisplayListTest, ReplaysTheRecordedCalls) {
  ClearBlack();
  ASSERT_TRUE(Client().BeginRecording());
  EXPECT_FALSE(Client().BeginRecording());  // no recording inside a recording
  DrawFullScreenTriangle(Client(), 0, 1, 0, 1);
  ThreadedDisplayList* list = nullptr;
  ASSERT_TRUE(Client().EndRecording(list));
  Keep(list);
  EXPECT_EQ((ListTexel{0, 255, 0, 255}), Center());
  ClearBlack();
  EXPECT_EQ((ListTexel{0, 0, 0, 255}), Center());
  list->Call();
  EXPECT_EQ((ListTexel{0, 255, 0, 255}), Center());

  // An empty recording is a list of its end alone.
  ASSERT_TRUE(Client().BeginRecording());
  ASSERT_TRUE(Client().EndRecording(list));
  EXPECT_FALSE(Keep(list)->HasPatches());
  list->Call();
}

// Program values from the global sheet are looked up at every call; the call's own sheet is fixed.
TEST_P(DisplayListTest, GlobalValuesAreReadAgainAtEveryCall) {
  GpuProgramCreationRecord record;
  GpuProgram* program = Client().CreateGpuProgram(kGlobalTintProgram, record);
  ASSERT_NE(nullptr, program);
  auto* subProgram = new ShaderKit::SubProgram(program, record);
  const int tint = FastPropertyName("_ListTint").index;
  ShaderKit::PropertySheet& global = ShaderKit::GetGlobalPropertySheet();
  const float green[4] = {0, 1, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  const float red[4] = {1, 0, 0, 1};
  global.SetVector(tint, green);

  ShaderKit::PropertySheet empty;
  ShaderKit::PropertySheet own;
  own.SetVector(tint, red);
  ThreadedDisplayList* lists[2] = {};
  for (ShaderKit::PropertySheet* sheet : {&empty, &own}) {
    ASSERT_TRUE(Client().BeginRecording());
    const ShaderKit::SubProgram* subPrograms[6] = {subProgram};
    Client().SetShadersMainThread(subPrograms, sheet);
    EXPECT_TRUE(Client().IsShaderActive(1));
    DrawFullScreenTriangle(Client(), 1, 1, 1, 1);
    ThreadedDisplayList*& list = lists[sheet == &own ? 1 : 0];
    ASSERT_TRUE(Client().EndRecording(list));
    Keep(list);
  }
  EXPECT_TRUE(lists[0]->HasPatches());
  EXPECT_FALSE(lists[1]->HasPatches());

  global.SetVector(tint, blue);
  own.SetVector(tint, green);
  lists[0]->Call();
  EXPECT_EQ((ListTexel{0, 0, 255, 255}), Center());
  lists[1]->Call();
  EXPECT_EQ((ListTexel{255, 0, 0, 255}), Center());

  const ShaderKit::SubProgram* none[6] = {};
  Client().SetShadersMainThread(none, &empty);
  EXPECT_FALSE(Client().IsShaderActive(1));
  lists[0]->Call();
  EXPECT_TRUE(Client().IsShaderActive(1));  // the list's programs are the client's after the call
  Client().SetShadersMainThread(none, &empty);
  Client().DestroySubProgram(subProgram);
  global.SetVector(tint, red);
}

// Fog set in a list reaches the client's mirror with its global values of the moment; disabled fog stays
// disabled after every call.
TEST_P(DisplayListTest, FogMirrorFollowsTheList) {
  const int color = FastPropertyName("_ListFogColor").index;
  const int density = FastPropertyName("_ListFogDensity").index;
  ShaderKit::PropertySheet& global = ShaderKit::GetGlobalPropertySheet();
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
  global.SetVector(color, grey);
  global.SetFloat(density, 0.25f);
  ShaderKit::PropertySheet sheet;
  const int values[4] = {color, density, -1, -1};
  ASSERT_TRUE(Client().BeginRecording());
  Client().RecordEnableFog(kFogExp, values, &sheet);
  ThreadedDisplayList* fogList = nullptr;
  ASSERT_TRUE(Client().EndRecording(fogList));
  Keep(fogList);
  EXPECT_EQ(kFogExp, Client().GetFogParams().mode);
  EXPECT_EQ(0.25f, Client().GetFogParams().density);

  ASSERT_TRUE(Client().BeginRecording());
  Client().DisableFog();
  ThreadedDisplayList* offList = nullptr;
  ASSERT_TRUE(Client().EndRecording(offList));
  Keep(offList);
  EXPECT_EQ(kFogDisabled, Client().GetFogParams().mode);

  global.SetFloat(density, 0.75f);
  fogList->Call();
  EXPECT_EQ(kFogExp, Client().GetFogParams().mode);
  EXPECT_EQ(0.75f, Client().GetFogParams().density);
  EXPECT_EQ(0.5f, Client().GetFogParams().color[1]);
  offList->Call();
  EXPECT_EQ(kFogDisabled, Client().GetFogParams().mode);
}

// What cannot be replayed still happens once, and yields no list.
TEST_P(DisplayListTest, UnreplayableRecordingsPerformOnce) {
  ClearBlack();
  struct Case {
    const char* name;
    void (*record)(GfxDevice&);
  };
  const Case cases[] = {
      {"texture upload",
       [](GfxDevice& device) {
         const uint8_t red[4] = {255, 0, 0, 255};
         device.DeleteTexture(CreateSolidTexture(device, 4, red));
         UseNoCombinerStages(device);
         DrawFullScreenTriangle(device, 1, 0, 0, 1);
       }},
      {"missing texture",
       [](GfxDevice& device) {
         ShaderKit::ParserTextureStage stage;
         stage.textureID = FastPropertyName("_NoSuchListTexture").index;
         ShaderKit::PropertySheet sheet;
         TextureCombinersHandle* combiners = device.CreateTextureCombiners(1, &stage, &sheet, false, false);
         device.SetTextureCombiners(combiners, &sheet);
         device.SetTextureCombiners(nullptr, &sheet);
         device.DeleteTextureCombiners(combiners);
         UseNoCombinerStages(device);
         DrawFullScreenTriangle(device, 0, 0, 1, 1);
       }},
      {"read-back",
       [](GfxDevice& device) {
         uint8_t pixel[4];
         EXPECT_FALSE(device.CaptureScreenshot(0, 0, 1, 1, pixel));
         DrawFullScreenTriangle(device, 1, 1, 0, 1);
       }},
  };
  const ListTexel drawn[] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    UseNoCombinerStages(Client());
    ASSERT_TRUE(Client().BeginRecording());
    cases[i].record(Client());
    ThreadedDisplayList* list = nullptr;
    EXPECT_FALSE(Client().EndRecording(list));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(drawn[i], Center());
  }
}

// Lists call lists; the replay returns outward, and nesting deeper than the worker's stack is refused.
TEST_P(DisplayListTest, NestedListsReturnOutward) {
  ClearBlack();
  ThreadedDisplayList* inner = nullptr;
  ASSERT_TRUE(Client().BeginRecording());
  DrawFullScreenTriangle(Client(), 0, 0, 1, 1);
  ASSERT_TRUE(Client().EndRecording(inner));
  Keep(inner);
  ThreadedDisplayList* outer = inner;
  for (int depth = 2; depth <= GfxDeviceWorker::kMaxCallDepth + 1; ++depth) {
    ASSERT_TRUE(Client().BeginRecording());
    ClearBlack();
    outer->Call();
    if (depth == 2) DrawFullScreenTriangle(Client(), 0, 1, 0, 1);  // after the inner list returns
    ThreadedDisplayList* next = nullptr;
    ASSERT_TRUE(Client().EndRecording(next));
    outer = Keep(next);
    if (depth == 2) EXPECT_EQ((ListTexel{0, 255, 0, 255}), Center());
  }
  Client().FinishRendering();
  EXPECT_TRUE(m_Log.Contains("Display lists nest deeper than 4")) << m_Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Clients, DisplayListTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Threaded" : "NotThreaded";
                         });

}  // namespace
