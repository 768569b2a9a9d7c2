// Textures on the Metal device: level skipping and size limits, conversion of formats Metal lacks, sampler
// states, binding per stage and slot, and render surfaces seen as textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Tests/Support/LogCapture.h"

namespace {

class GfxDeviceMetalTextures : public ::testing::Test {
 protected:
  GfxDeviceMetalTextures() {
    display.device = std::make_shared<mtl::Device>("Recording GPU");
    display.commandQueue = display.device->NewCommandQueue();
    display.width = display.height = 64;
    InstallMetalDisplay(&display);
    device.reset(static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice()));
    backColor = device->CreateRenderColorSurface(0, 64, 64, 1, 0, TextureDimension::Dim2D, 0, 0);
    device->StartFrame(backColor, nullptr, 1);
  }
  ~GfxDeviceMetalTextures() override {
    device->DestroyRenderSurface(backColor);
    device.reset();
    InstallMetalDisplay(nullptr);
  }

  // Uploads zeroed levels of the format and answers the (level, width, height) of every region written.
  std::vector<std::array<int, 3>> Upload(GfxTextureId texture, int width, int height, int format, int mips,
                                         int skip) {
    const std::vector<uint8_t> data(
        static_cast<size_t>(CalculateImageMipMapSize(width, height, format, mips)));
    device->UploadTexture2D(texture, TextureDimension::Dim2D, data.data(), static_cast<int>(data.size()),
                            width, height, format, mips, 0, skip, 0, 0);
    std::vector<std::array<int, 3>> regions;
    if (mtl::Texture* native = device->FindTexture(texture); native != nullptr)
      for (const mtl::Texture::Replacement& r : native->Replacements())
        regions.push_back({r.level, r.width, r.height});
    return regions;
  }

  MetalDisplay display;
  std::unique_ptr<GfxDeviceMetal> device;
  RenderSurfaceHandle backColor = nullptr;
};

TEST_F(GfxDeviceMetalTextures, LevelsAreSkippedAsAskedButKeepAtLeast8x8AndFitTheLimit) {
  // A skip of 3 on 32 × 16 would leave 4 × 2: only one level goes.
  const auto skipped = Upload(1, 32, 16, kTexFormatRGBA32, 6, 3);
  ASSERT_EQ(skipped.size(), 5u);
  EXPECT_EQ(skipped[0], (std::array<int, 3>{0, 16, 8}));
  EXPECT_EQ(device->FindTexture(1)->descriptor.mipmapLevelCount, 5);

  const int savedMax = GetDeviceCaps().maxTextureSize;
  GetDeviceCaps().maxTextureSize = 64;  // as 8192 × 8192 against 4096, at a size a test can hold
  const auto limited = Upload(2, 128, 128, kTexFormatAlpha8, 8, 0);
  ASSERT_EQ(limited.size(), 7u);
  EXPECT_EQ(limited[0], (std::array<int, 3>{0, 64, 64}));
  // Without levels to drop, one built-in texel stands in.
  EXPECT_EQ(Upload(3, 128, 128, kTexFormatAlpha8, 1, 0), (std::vector<std::array<int, 3>>{{0, 1, 1}}));
  EXPECT_EQ(device->FindTexture(3)->descriptor.pixelFormat, mtl::PixelFormat::RGBA8Unorm);
  GetDeviceCaps().maxTextureSize = savedMax;
}

TEST_F(GfxDeviceMetalTextures, FormatsMetalLacksAreConvertedAndShortDataStopsTheUpload) {
  const uint8_t rgb[3 * 2] = {10, 20, 30, 40, 50, 60};
  device->UploadTexture2D(1, TextureDimension::Dim2D, rgb, sizeof(rgb), 2, 1, kTexFormatRGB24, 1, 0, 0, 0, 1);
  mtl::Texture* texture = device->FindTexture(1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->descriptor.pixelFormat, mtl::PixelFormat::RGBA8Unorm_sRGB);
  ASSERT_EQ(texture->Replacements().size(), 1u);
  EXPECT_EQ(texture->Replacements()[0].bytesPerRow, 8u);
  EXPECT_EQ(texture->Replacements()[0].bytes, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));

  LogCapture log;
  const std::vector<uint8_t> short_(16 * 16 * 4);  // level 0 only of a 3-level chain
  device->UploadTexture2D(2, TextureDimension::Dim2D, short_.data(), static_cast<int>(short_.size()), 16, 16,
                          kTexFormatRGBA32, 3, 0, 0, 0, 0);
  EXPECT_EQ(device->FindTexture(2)->Replacements().size(), 1u);
  EXPECT_TRUE(log.Contains("Texture data is smaller than its mip levels; upload stopped"));
  device->UploadTextureSubData2D(2, short_.data(), 8, 0, 0, 0, 4, 4, kTexFormatRGBA32, 0);
  EXPECT_EQ(device->FindTexture(2)->Replacements().size(), 1u);

  // PVRTC goes without row sizes.
  const auto pvrtc = Upload(3, 8, 8, kTexFormatPVRTC_RGBA4, 1, 0);
  ASSERT_EQ(pvrtc.size(), 1u);
  EXPECT_EQ(device->FindTexture(3)->Replacements()[0].bytesPerRow, 0u);
  device->DeleteTexture(3);
  EXPECT_EQ(device->FindTexture(3), nullptr);
}

TEST_F(GfxDeviceMetalTextures, CubeFacesAndVolumeSlicesGoToTheirSlicesAndDepths) {
  using Region = std::array<int, 3>;  // level, slice, depth index
  const auto regionsOf = [&](GfxTextureId texture) {
    std::vector<Region> regions;
    for (const mtl::Texture::Replacement& r : device->FindTexture(texture)->Replacements())
      regions.push_back({r.level, r.slice, r.depthIndex});
    return regions;
  };
  // PVRTC 4 bpp cubes keep only levels of at least 16 × 16: 32 and 16 of six.
  const int faceBytes = CalculateImageMipMapSize(32, 32, kTexFormatPVRTC_RGB4, 6);
  const std::vector<uint8_t> cube(static_cast<size_t>(faceBytes) * 6);
  device->UploadTextureCube(20, cube.data(), static_cast<int>(cube.size()), faceBytes, 32,
                            kTexFormatPVRTC_RGB4, 6, 0, 0);
  ASSERT_NE(device->FindTexture(20), nullptr);
  EXPECT_EQ(device->FindTexture(20)->descriptor.textureType, mtl::TextureType::TypeCube);
  EXPECT_EQ(device->FindTexture(20)->descriptor.mipmapLevelCount, 2);
  const std::vector<Region> faces = regionsOf(20);
  ASSERT_EQ(faces.size(), 12u);
  EXPECT_EQ(faces[1], (Region{1, 0, 0}));
  EXPECT_EQ(faces[11], (Region{1, 5, 0}));

  // A 4 × 4 × 2 volume of two levels: two slices, then one of 2 × 2.
  std::vector<uint8_t> volume(4 * 4 * 4 * 2 + 2 * 2 * 4);
  device->UploadTexture3D(21, volume.data(), static_cast<int>(volume.size()), 4, 4, 2, kTexFormatRGBA32, 2,
                          0);
  EXPECT_EQ(device->FindTexture(21)->descriptor.textureType, mtl::TextureType::Type3D);
  EXPECT_EQ(regionsOf(21), (std::vector<Region>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));

  LogCapture log;  // one byte short: the last level is not read past the data
  device->UploadTexture3D(22, volume.data(), static_cast<int>(volume.size()) - 1, 4, 4, 2, kTexFormatRGBA32,
                          2, 0);
  EXPECT_EQ(regionsOf(22).size(), 2u);
  EXPECT_TRUE(log.Contains("smaller than its mip levels"));
  device->UploadTextureCube(23, cube.data(), faceBytes * 5, faceBytes, 32, kTexFormatPVRTC_RGB4, 6, 0, 0);
  EXPECT_EQ(device->FindTexture(23), nullptr);  // six faces claimed, five given
}

TEST_F(GfxDeviceMetalTextures, BlankTexturesShareOneSmallTexture) {
  device->BlankTexture(40);
  device->BlankTexture(41);
  ASSERT_NE(device->FindTexture(40), nullptr);
  EXPECT_EQ(device->FindTexture(40), device->FindTexture(41));
  EXPECT_EQ(device->FindTexture(40)->descriptor.width, 4);
  EXPECT_EQ(device->FindTexture(40)->descriptor.pixelFormat, mtl::PixelFormat::BGRA8Unorm);
}

TEST_F(GfxDeviceMetalTextures, BindingSendsTextureAndSamplerOncePerSlot) {
  Upload(1, 8, 8, kTexFormatRGBA32, 1, 0);
  device->SetTextureParams(1, TextureDimension::Dim2D, FilterModeKind::Trilinear, 1, 4, true, 0);
  device->SetTexture(2, 3, 5, 1, TextureDimension::Dim2D, 0.0f);
  device->SetTexture(2, 3, 5, 1, TextureDimension::Dim2D, 0.0f);
  device->SetTexture(2, 4, 6, 99, TextureDimension::Dim2D, 0.0f);  // no such texture
  device->SetTexture(1, 0, 0, 1, TextureDimension::Dim2D, 0.0f);
  const mtl::RenderCommandEncoder& encoder = *device->GetRenderEncoder();
  EXPECT_EQ(encoder.Count("setFragmentTexture"), 1);
  EXPECT_EQ(encoder.Count("setVertexTexture"), 1);
  ASSERT_EQ(encoder.Count("setFragmentSamplerState"), 1);
  const mtl::RecordedCommand& sampler = *std::find_if(
      encoder.Commands().begin(), encoder.Commands().end(),
      [](const mtl::RecordedCommand& command) { return command.name == "setFragmentSamplerState"; });
  EXPECT_EQ(sampler.args, (std::vector<double>{5}));
  const auto* state = static_cast<const mtl::SamplerState*>(sampler.object);
  EXPECT_EQ(state->descriptor.label, "Sampler_flt2_wrap1");
  EXPECT_EQ(state->descriptor.mipFilter, mtl::SamplerMipFilter::Linear);
  EXPECT_EQ(state->descriptor.sAddressMode, mtl::SamplerAddressMode::ClampToEdge);
  EXPECT_EQ(state->descriptor.maxAnisotropy, 4);
  // The vertex stage shares the sampler of the same settings.
  EXPECT_EQ(encoder.Commands().back().object, sampler.object);

  // A new pass has no bindings: the cache forgets them with the targets.
  device->SetRenderTargets(1, &backColor, nullptr, 0, 1);
  device->SetTexture(2, 3, 5, 1, TextureDimension::Dim2D, 0.0f);
  EXPECT_EQ(device->GetRenderEncoder()->Count("setFragmentTexture"), 1);
}

// Each render-texture format has its pixel format (or none); the sRGB flag changes 0, 7, 16 and 20 only.
TEST_F(GfxDeviceMetalTextures, RenderTextureFormatsMakeTheirPixelFormats) {
  using mtl::PixelFormat;
  struct Case {
    int format;
    PixelFormat plain, sRGB;
  };
  const Case cases[] = {{0, PixelFormat::BGRA8Unorm, PixelFormat::BGRA8Unorm_sRGB},
                        {1, PixelFormat::Invalid, PixelFormat::Invalid},
                        {2, PixelFormat::RGBA16Float, PixelFormat::RGBA16Float},
                        {6, PixelFormat::A1BGR5Unorm, PixelFormat::A1BGR5Unorm},
                        {7, PixelFormat::RGBA8Unorm, PixelFormat::RGBA8Unorm_sRGB},
                        {9, PixelFormat::RG11B10Float, PixelFormat::RG11B10Float},
                        {14, PixelFormat::R32Float, PixelFormat::R32Float},
                        {16, PixelFormat::R8Unorm, PixelFormat::R8Unorm_sRGB},
                        {19, PixelFormat::R32Uint, PixelFormat::R32Uint},
                        {20, PixelFormat::BGRA8Unorm, PixelFormat::BGRA8Unorm_sRGB},
                        {21, PixelFormat::Invalid, PixelFormat::Invalid},
                        {-1, PixelFormat::Invalid, PixelFormat::Invalid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(RenderTextureFormatToMetal(c.format, false), c.plain);
    EXPECT_EQ(RenderTextureFormatToMetal(c.format, true), c.sRGB);
  }
  // A surface of a newly named format gets storage of its texel size; one Metal lacks gets none.
  RenderSurfaceHandle halfRG =
      device->CreateRenderColorSurface(11, 8, 4, 1, 0, TextureDimension::Dim2D, 13, RenderSurfaceBase::kSRGB);
  const mtl::Texture* texture = device->FindTexture(11);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->descriptor.pixelFormat, PixelFormat::RG16Float);
  EXPECT_EQ(mtl::BytesPerPixel(texture->descriptor.pixelFormat), 4);
  RenderSurfaceHandle none = device->CreateRenderColorSurface(12, 8, 4, 1, 0, TextureDimension::Dim2D, 10, 0);
  EXPECT_EQ(device->FindTexture(12), nullptr);
  device->DestroyRenderSurface(halfRG);
  device->DestroyRenderSurface(none);
}

// An uploaded texture enters the memory statistics once, when it is made, and leaves them when deleted:
// a texture made again under the same ID is not a second registration.
TEST_F(GfxDeviceMetalTextures, UploadedTexturesCountTheirMemoryUntilDeleted) {
  LogCapture log;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Upload(20, 16, 16, kTexFormatRGBA32, 5, 0).size(), 5u);
    EXPECT_EQ(Upload(20, 16, 16, kTexFormatRGBA32, 5, 0).size(), 10u);  // the same texture, uploaded again
    device->DeleteTexture(20);
    EXPECT_EQ(device->FindTexture(20), nullptr);
  }
  Upload(21, 8, 8, kTexFormatRGBA32, 1, 0);  // left to the device, which withdraws it when it goes
  EXPECT_FALSE(log.Contains("already registered")) << log.Text();
}

// A texture made outside the device draws under an ID; the device shares it until it is unregistered.
TEST_F(GfxDeviceMetalTextures, NativeTexturesAreSharedUnderTheirIds) {
  mtl::TextureDescriptor descriptor;
  descriptor.pixelFormat = mtl::PixelFormat::RGBA8Unorm;
  descriptor.width = descriptor.height = 4;
  std::shared_ptr<mtl::Texture> native = display.device->NewTexture(descriptor);
  device->RegisterNativeTexture(30, reinterpret_cast<GfxNativeHandle>(native.get()));
  EXPECT_EQ(device->FindTexture(30), native.get());
  EXPECT_EQ(device->GetNativeTexturePointer(30), native.get());
  EXPECT_EQ(native.use_count(), 2);
  device->UnregisterNativeTexture(30);
  EXPECT_EQ(device->FindTexture(30), nullptr);
  EXPECT_EQ(native.use_count(), 1);
  device->RegisterNativeTexture(31, reinterpret_cast<GfxNativeHandle>(native.get()));
  device->RegisterNativeTexture(31, 0);  // a null handle unregisters
  EXPECT_EQ(device->FindTexture(31), nullptr);
}

TEST_F(GfxDeviceMetalTextures, RenderSurfacesAreTexturesUnderTheirIds) {
  RenderSurfaceHandle msaa = device->CreateRenderColorSurface(7, 32, 32, 2, 0, TextureDimension::Dim2D, 0, 0);
  RenderSurfaceHandle resolved =
      device->CreateRenderColorSurface(8, 32, 32, 1, 0, TextureDimension::Dim2D, 0, 0);
  RenderSurfaceHandle cube =
      device->CreateRenderColorSurface(9, 16, 16, 1, 0, TextureDimension::DimCube, 0, 0);
  EXPECT_EQ(device->FindTexture(7)->descriptor.textureType, mtl::TextureType::Type2DMultisample);
  EXPECT_EQ(device->FindTexture(9)->descriptor.textureType, mtl::TextureType::TypeCube);
  device->ResolveColorSurface(msaa, resolved);
  EXPECT_EQ(device->FindTexture(8), static_cast<RenderSurfaceMetal*>(msaa)->secondTexture.get());
  device->SetTextureName(8, "Resolved");
  EXPECT_EQ(static_cast<RenderSurfaceMetal*>(msaa)->secondTexture->label, "Resolved");
  for (RenderSurfaceHandle* surface : {&msaa, &resolved, &cube})
    device->DestroyRenderSurface(*surface);
  EXPECT_EQ(device->FindTexture(7), nullptr);
  EXPECT_EQ(device->FindTexture(8), nullptr);
}

}  // namespace

namespace {

// Rows of a 4 × 2 RGBA8 image, each pixel's first byte its row number (0 at the top, as Metal stores it).
std::vector<uint8_t> TopFirstRows() {
  std::vector<uint8_t> rows(4 * 2 * 4, 0);
  for (size_t pixel = 0; pixel < 8; ++pixel)
    rows[pixel * 4] = static_cast<uint8_t>(pixel / 4);
  return rows;
}

TEST_F(GfxDeviceMetalTextures, ScreenshotsComeBackBottomRowFirstAndDrawingGoesOn) {
  RenderSurfaceHandle target = device->CreateRenderColorSurface(5, 4, 2, 1, 0, TextureDimension::Dim2D, 7, 0);
  const std::vector<uint8_t> rows = TopFirstRows();
  auto* surface = static_cast<RenderSurfaceMetal*>(target);
  surface->texture->ReplaceRegion(0, 0, 4, 2, 0, 0, 0, rows.data(), 16, rows.size());
  device->SetBackBuffer(target, nullptr);
  device->EnsureRenderPass();
  const std::shared_ptr<mtl::CommandBuffer> drawn = device->GetCommandBuffer();

  std::vector<uint8_t> rgba(4 * 2 * 4, 0xCD);
  ASSERT_TRUE(device->CaptureScreenshot(0, 0, 4, 2, rgba.data()));
  EXPECT_EQ(rgba[0], 1);  // the bottom row first
  EXPECT_EQ(rgba[16], 0);
  EXPECT_EQ(rgba[3], 0);  // alpha as stored
  EXPECT_TRUE(drawn->IsCommitted());
  EXPECT_TRUE(drawn->WasWaitedFor());
  EXPECT_NE(device->GetCommandBuffer(), drawn);
  EXPECT_EQ(device->GetRenderEncoder(), nullptr);
  device->EnsureRenderPass();  // the targets stay: a new pass opens on them
  ASSERT_NE(device->GetRenderEncoder(), nullptr);
  EXPECT_EQ(device->GetCommandBuffer()->RenderEncoders()[0]->descriptor.colorAttachments[0]->loadAction,
            mtl::LoadAction::Load);

  // One row from the bottom: Metal's row 0.
  Image image(4, 1, kTexFormatRGBA32);
  ASSERT_TRUE(device->ReadbackImage(image, 0, 1, 4, 1, 0, 0));
  EXPECT_EQ(image.GetImageData()[0], 0);
  device->SetBackBuffer(backColor, nullptr);
  device->DestroyRenderSurface(target);
}

// A grab needs an open pass. Into a texture of the target's format it is a GPU copy of the region as given
// (rows as stored); into another format it goes through the CPU as half floats.
TEST_F(GfxDeviceMetalTextures, GrabsCopyTheTargetIntoARenderTexture) {
  RenderSurfaceHandle target = device->CreateRenderColorSurface(5, 4, 2, 1, 0, TextureDimension::Dim2D, 7, 0);
  const std::vector<uint8_t> rows = TopFirstRows();
  static_cast<RenderSurfaceMetal*>(target)->texture->ReplaceRegion(0, 0, 4, 2, 0, 0, 0, rows.data(), 16,
                                                                   rows.size());
  RenderSurfaceHandle same = device->CreateRenderColorSurface(6, 4, 2, 1, 0, TextureDimension::Dim2D, 7, 0);
  RenderSurfaceHandle half = device->CreateRenderColorSurface(13, 4, 2, 1, 0, TextureDimension::Dim2D, 2, 0);
  device->SetBackBuffer(target, nullptr);
  device->GrabIntoRenderTexture(same, 0, 0, 4, 2);
  EXPECT_TRUE(device->GetCommandBuffer()->BlitEncoders().empty());

  device->EnsureRenderPass();
  device->GrabIntoRenderTexture(same, 1, 0, 3, 2);
  ASSERT_EQ(device->GetCommandBuffer()->BlitEncoders().size(), 1u);
  EXPECT_EQ(device->GetCommandBuffer()->BlitEncoders()[0]->Count("copyFromTexture"), 1);
  EXPECT_EQ(device->GetRenderEncoder(), nullptr);
  std::vector<uint8_t> copied(4 * 2 * 4);
  device->FindTexture(6)->GetBytes(copied.data(), 16, 0, 0, 4, 2, 0);
  EXPECT_EQ(copied[0], 0);
  EXPECT_EQ(copied[16], 1);  // the second stored row, not flipped
  EXPECT_EQ(copied[12], 0);  // three columns copied: the fourth stays empty
  EXPECT_EQ(copied[28], 0);

  device->EnsureRenderPass();
  device->GrabIntoRenderTexture(half, 0, 0, 4, 2);
  const mtl::Texture* halfTexture = device->FindTexture(13);
  ASSERT_EQ(halfTexture->Replacements().size(), 1u);
  const mtl::Texture::Replacement& written = halfTexture->Replacements()[0];
  EXPECT_EQ(written.bytesPerRow, 4u * 8u);
  uint16_t firstRowRed = 0, secondRowRed = 0;
  std::memcpy(&firstRowRed, written.bytes.data(), sizeof(uint16_t));
  std::memcpy(&secondRowRed, written.bytes.data() + written.bytesPerRow, sizeof(uint16_t));
  EXPECT_EQ(firstRowRed, 0);
  EXPECT_NE(secondRowRed, 0);  // 1/255 as a half float, in the row Metal stores second
  EXPECT_NE(device->GetCommandBuffer(), nullptr);

  device->SetBackBuffer(backColor, nullptr);
  for (RenderSurfaceHandle* surface : {&target, &same, &half})
    device->DestroyRenderSurface(*surface);
}

}  // namespace
