// The Metal device's per-draw constant blocks and fog records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Platform/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalConstantRing.h"

namespace {

using Sizes = std::array<size_t, MetalConstantRing::kStageCount>;

TEST(MetalConstantRing, BlocksAreRoundedLaidOutByStageAndRotateWhenFull) {
  mtl::Device device("Recording GPU");
  MetalConstantRing ring(device);
  ring.NewFrame(0);
  ring.BeginBlock(Sizes{0, 60, 40, 0, 0, 0});
  EXPECT_EQ(ring.GetBlockSize(), 128u);  // 100 bytes take 128
  EXPECT_EQ(ring.StageConstants(2) - ring.StageConstants(1), 60);
  mtl::RenderCommandEncoder encoder({});
  ring.Bind(encoder, 2);
  EXPECT_EQ(encoder.Commands()[0].name, "setFragmentBuffer");
  EXPECT_EQ(encoder.Commands()[0].args, (std::vector<double>{60, 0}));

  // The next draw starts from a copy of this one's constants.
  std::memcpy(ring.StageConstants(1), "constants", 10);
  ring.CopyForward();
  EXPECT_EQ(ring.GetWriteOffset(), 128u);
  EXPECT_STREQ(reinterpret_cast<const char*>(ring.StageConstants(1)), "constants");

  // A block that would end past the buffer starts at offset 0 of the next one.
  const mtl::Buffer* first = ring.GetCurrentBuffer().get();
  ring.BeginBlock(Sizes{0, MetalConstantRing::kBufferBytes - 64, 0, 0, 0, 0});
  EXPECT_EQ(ring.GetWriteOffset(), 0u);
  EXPECT_NE(ring.GetCurrentBuffer().get(), first);
}

TEST(MetalConstantRing, ABufferIsReusedOnlyOnceTheGpuCompletedItsFrame) {
  mtl::Device device("Recording GPU");
  MetalConstantRing ring(device);
  ring.NewFrame(1);
  const std::shared_ptr<mtl::Buffer> frame1 = ring.GetCurrentBuffer();
  EXPECT_EQ(frame1->label, "ConstBuffer_1");
  for (int frame = 2; frame <= 5; ++frame)
    ring.NewFrame(frame);  // back at frame 1's buffer, frame 1 not completed
  EXPECT_NE(ring.GetCurrentBuffer(), frame1);
  EXPECT_EQ(ring.GetCurrentBuffer()->label, "ConstBuffer_5");
  const std::shared_ptr<mtl::Buffer> frame2 = [&] {
    ring.NewFrame(6);
    return ring.GetCurrentBuffer();
  }();
  ring.SetCompletedFrame(6);
  for (int frame = 7; frame <= 10; ++frame)
    ring.NewFrame(frame);
  EXPECT_EQ(ring.GetCurrentBuffer(), frame2);
}

class MetalFog : public ::testing::Test {
 protected:
  MetalFog() {
    display.device = std::make_shared<mtl::Device>("Recording GPU");
    InstallMetalDisplay(&display);
    device.reset(static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice()));
  }
  ~MetalFog() override { InstallMetalDisplay(nullptr); }

  MetalDisplay display;
  std::unique_ptr<GfxDeviceMetal> device;
};

TEST_F(MetalFog, EqualSettingsWriteOneRecordOfParametersAndHalfColour) {
  FogSettings fog;
  fog.mode = kFogLinear;
  fog.start = 10;
  fog.end = 20;
  fog.color[0] = 1.0f;
  fog.color[3] = 0.5f;
  device->EnableFog(fog);
  device->EnableFog(fog);
  EXPECT_EQ(device->GetFogOffset(), 32u);
  const uint8_t* record = device->GetFogBuffer()->Contents() + 32;
  float params[4];
  std::memcpy(params, record, sizeof(params));
  EXPECT_FLOAT_EQ(params[2], -0.1f);
  EXPECT_FLOAT_EQ(params[3], 2.0f);
  uint16_t color[4];
  std::memcpy(color, record + 16, sizeof(color));
  EXPECT_EQ(color[0], 0x3C00);  // 1.0
  EXPECT_EQ(color[3], 0x3800);  // 0.5

  fog.mode = kFogExp;  // exponential fog has no linear terms
  device->EnableFog(fog);
  EXPECT_EQ(device->GetFogOffset(), 64u);
}

TEST_F(MetalFog, AFullRingMovesToAFreshBufferInsteadOfOverwritingFramesInFlight) {
  const mtl::Buffer* first = device->GetFogBuffer().get();
  FogSettings fog;
  fog.mode = kFogExp;
  for (int i = 1; i <= 1024; ++i) {
    fog.density = static_cast<float>(i);
    device->EnableFog(fog);
  }
  EXPECT_EQ(device->GetFogOffset(), 0u);
  EXPECT_NE(device->GetFogBuffer().get(), first);
  EXPECT_EQ(device->GetFogBuffer()->label, "FogConstantBuffer");
}

}  // namespace
