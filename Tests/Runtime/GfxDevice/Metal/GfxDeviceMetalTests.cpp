// The Metal device on the recording kit: creation, frames and drawables, render passes with their load and
// store actions, target changes, surfaces, and the per-draw state lookups.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Platform/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Shaders/Core/BuiltinShaderParams.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr int kRGBA8RenderTexture = 7;
constexpr int kDepthWithStencil = 2;
constexpr float kRed[4] = {1, 0, 0, 1};

// A Metal display of 256 × 128 and the device made for it, with the display's back buffer as the targets
// of frame 1.
class GfxDeviceMetalTest : public ::testing::Test {
 protected:
  GfxDeviceMetalTest() {
    display.device = std::make_shared<mtl::Device>("Recording GPU");
    display.commandQueue = display.device->NewCommandQueue();
    display.width = 256;
    display.height = 128;
    display.startFrameRendering = [this] { ++drawablesRequested; };
    InstallMetalDisplay(&display);
    device.reset(static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice()));
    backColor = device->CreateRenderColorSurface(0, 256, 128, 1, 0, TextureDimension::Dim2D, 0, 0);
    backDepth = device->CreateRenderDepthSurface(0, 256, 128, 1, 2, kDepthWithStencil, 0);
    device->StartFrame(backColor, backDepth, 1);
  }
  ~GfxDeviceMetalTest() override {
    device->DestroyRenderSurface(backColor);
    device->DestroyRenderSurface(backDepth);
    device.reset();
    InstallMetalDisplay(nullptr);
  }

  mtl::CommandBuffer& Buffer() { return *device->GetCommandBuffer(); }
  const mtl::RenderCommandEncoder& LastPass() { return *Buffer().RenderEncoders().back(); }

  MetalDisplay display;
  std::unique_ptr<GfxDeviceMetal> device;
  RenderSurfaceHandle backColor = nullptr, backDepth = nullptr;
  int drawablesRequested = 0;
};

TEST(GfxDeviceMetalCreation, NeedsAMetalDeviceAndFillsTheFixedCaps) {
  LogCapture log;
  EXPECT_EQ(CreateMetalGfxDevice(), nullptr);  // Linux: no Metal display
  MetalDisplay display;
  display.device = std::make_shared<mtl::Device>("Recording GPU");
  display.width = 320;
  display.height = 480;
  InstallMetalDisplay(&display);
  std::unique_ptr<GfxDevice> device(CreateMetalGfxDevice());
  InstallMetalDisplay(nullptr);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetRenderer(), kRendererMetal);
  EXPECT_TRUE(log.Contains("Init: screen size 320x480\n"));
  EXPECT_TRUE(log.Contains("Initializing Metal device caps\n"));
  const DeviceCaps& caps = GetDeviceCaps();
  EXPECT_EQ(caps.rendererString, "Recording GPU");
  EXPECT_EQ(caps.vendorString, "Apple");
  EXPECT_EQ(caps.versionString, "Metal");
  EXPECT_EQ(caps.shaderCaps, 30);
  EXPECT_EQ(caps.maxTextureSize, 4096);
  EXPECT_EQ(caps.maxMRTs, 4);
  EXPECT_TRUE(caps.supportsTextureFormat[14]);
  EXPECT_TRUE(caps.supportsTextureFormat[33]);
  EXPECT_FALSE(caps.supportsTextureFormat[10]);  // DXT
  EXPECT_FALSE(caps.supportsTextureFormat[34]);  // ETC1
  EXPECT_FALSE(caps.supportsRenderTextureFormat[7]);
  EXPECT_TRUE(caps.supportsRenderTextureFormat[8]);
}

TEST_F(GfxDeviceMetalTest, TheDrawableIsRequestedOncePerFrameThatDraws) {
  device->BeginFrame();
  device->EndFrame();
  device->BeginFrame();
  EXPECT_EQ(drawablesRequested, 1);
  EXPECT_TRUE(device->IsInsideFrame());
  device->EndFrame();
  device->PresentFrame();
  std::shared_ptr<mtl::CommandBuffer> finished = device->TakeCommandBuffer();
  ASSERT_NE(finished, nullptr);
  EXPECT_EQ(device->GetCommandBuffer(), nullptr);
  device->StartFrame(backColor, backDepth, 2);
  device->BeginFrame();
  EXPECT_EQ(drawablesRequested, 2);
  EXPECT_NE(device->GetCommandBuffer(), finished);
}

TEST_F(GfxDeviceMetalTest, TheFrameCompletesFromTheGpusThread) {
  std::shared_ptr<mtl::CommandBuffer> buffer = device->TakeCommandBuffer();
  buffer->AddCompletedHandler([this](mtl::CommandBuffer&) { device->FrameCompleted(1); });
  buffer->Commit();
  EXPECT_EQ(device->GetCompletedFrame(), -1);
  std::thread gpu([&] { buffer->FireCompletedHandlers(); });
  gpu.join();
  EXPECT_EQ(device->GetCompletedFrame(), 1);
}

TEST_F(GfxDeviceMetalTest, AClearBeginsThePassWithClearLoadActions) {
  device->Clear(kClearColor | kClearDepth, kRed, 0.5f, 3);
  ASSERT_EQ(Buffer().RenderEncoders().size(), 1u);
  const mtl::RenderPassDescriptor& pass = LastPass().descriptor;
  ASSERT_TRUE(pass.colorAttachments[0].has_value());
  EXPECT_EQ(pass.colorAttachments[0]->loadAction, mtl::LoadAction::Clear);
  EXPECT_EQ(pass.colorAttachments[0]->clearColor, (std::array<double, 4>{1, 0, 0, 1}));
  EXPECT_EQ(pass.colorAttachments[0]->storeAction, mtl::StoreAction::Store);
  EXPECT_EQ(pass.depthAttachment->loadAction, mtl::LoadAction::Clear);
  EXPECT_EQ(pass.depthAttachment->clearDepth, 0.5);
  // The back buffer's earlier contents are never needed, so the uncleared stencil is not loaded.
  EXPECT_EQ(pass.stencilAttachment->loadAction, mtl::LoadAction::DontCare);
  EXPECT_EQ(LastPass().Count("setViewport"), 1);

  // A second clear in the open pass stays in it (it draws a quad, see the geometry tests).
  LogCapture log;  // no programs here: the quad's pipeline is refused
  device->Clear(kClearColor, kRed, 1.0f, 0);
  ASSERT_EQ(Buffer().RenderEncoders().size(), 1u);
  EXPECT_FALSE(Buffer().RenderEncoders()[0]->HasEnded());
}

TEST_F(GfxDeviceMetalTest, TargetChangesEndThePassAndResetViewportAndScissorToTheMip) {
  RenderSurfaceHandle color =
      device->CreateRenderColorSurface(1, 256, 128, 1, 0, TextureDimension::Dim2D, kRGBA8RenderTexture,
                                       RenderSurfaceBase::kMipMaps | RenderSurfaceBase::kAutoGenerateMips);
  device->EnsureRenderPass();
  RenderSurfaceHandle colors[1] = {color};
  device->SetRenderTargets(1, colors, nullptr, 2, 9);
  EXPECT_EQ(device->GetRenderTargetChanges(), 2);  // the frame's back buffer, then this
  EXPECT_EQ(device->GetRenderEncoder(), nullptr);
  int viewport[4], scissor[4];
  device->GetViewport(viewport);
  device->GetScissorRect(scissor);
  EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 64, 32}));
  EXPECT_EQ(std::vector<int>(scissor, scissor + 4), (std::vector<int>{0, 0, 64, 32}));

  device->SetRenderTargets(1, colors, nullptr, 2, 9);  // the same targets: nothing happens
  EXPECT_EQ(device->GetRenderTargetChanges(), 2);
  device->EnsureRenderPass();
  const mtl::RenderPassColorAttachmentDescriptor& attachment = *LastPass().descriptor.colorAttachments[0];
  EXPECT_EQ(attachment.level, 2);
  EXPECT_EQ(attachment.slice, 5);  // the face is clamped
  EXPECT_EQ(attachment.loadAction, mtl::LoadAction::Load);
  EXPECT_EQ(attachment.texture->descriptor.mipmapLevelCount, 9);
  device->SetRenderTargets(1, &backColor, backDepth, 0, 0);
  // Leaving a mipmapped target that generates mips generates them.
  ASSERT_EQ(Buffer().BlitEncoders().size(), 1u);
  EXPECT_EQ(Buffer().BlitEncoders()[0]->Commands()[0].object, attachment.texture.get());
  device->DestroyRenderSurface(color);
  EXPECT_EQ(color, nullptr);
}

// The shell's way to point the device at a display's surfaces: unlike SetRenderTargets it has no cache test,
// so storing the current targets again still ends the open pass, and it counts no target change.
TEST_F(GfxDeviceMetalTest, StoringATargetRecordEndsThePassEvenForTheSameTargets) {
  RenderSurfaceHandle half =
      device->CreateRenderColorSurface(1, 128, 64, 1, 0, TextureDimension::Dim2D, kRGBA8RenderTexture, 0);
  device->EnsureRenderPass();
  const int changes = device->GetRenderTargetChanges();
  device->SetTargetRecord(half, nullptr);
  int viewport[4];
  device->GetViewport(viewport);
  EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 128, 64}));
  device->EnsureRenderPass();
  ASSERT_NE(device->GetRenderEncoder(), nullptr);

  device->SetTargetRecord(half, nullptr);
  EXPECT_EQ(device->GetRenderEncoder(), nullptr);
  EXPECT_EQ(device->GetRenderTargetChanges(), changes);
  device->SetTargetRecord(backColor, backDepth);
  device->DestroyRenderSurface(half);
}

TEST_F(GfxDeviceMetalTest, MultisampledSurfacesResolveInTheStoreAction) {
  RenderSurfaceHandle msaa =
      device->CreateRenderColorSurface(1, 64, 64, 4, 0, TextureDimension::Dim2D, kRGBA8RenderTexture, 0);
  RenderSurfaceHandle resolved =
      device->CreateRenderColorSurface(2, 64, 64, 1, 0, TextureDimension::Dim2D, kRGBA8RenderTexture, 0);
  const auto* metal = static_cast<RenderSurfaceMetal*>(msaa);
  ASSERT_NE(metal->secondTexture, nullptr);
  EXPECT_EQ(metal->texture->descriptor.sampleCount, 4);
  EXPECT_EQ(metal->secondTexture->descriptor.sampleCount, 1);
  device->SetRenderTargets(1, &msaa, nullptr, 0, 0);
  device->EnsureRenderPass();
  const mtl::RenderPassColorAttachmentDescriptor& attachment = *LastPass().descriptor.colorAttachments[0];
  EXPECT_EQ(attachment.storeAction, mtl::StoreAction::MultisampleResolve);
  EXPECT_EQ(attachment.resolveTexture, metal->secondTexture);
  device->ResolveColorSurface(msaa, resolved);
  EXPECT_EQ(static_cast<RenderSurfaceMetal*>(resolved)->texture, metal->secondTexture);

  // A discarded surface is not loaded by its next pass.
  device->DiscardContents(resolved);
  device->SetRenderTargets(1, &resolved, nullptr, 0, 0);
  device->EnsureRenderPass();
  EXPECT_EQ(LastPass().descriptor.colorAttachments[0]->loadAction, mtl::LoadAction::DontCare);
  device->SetRenderTargets(1, &backColor, backDepth, 0, 0);
  device->DestroyRenderSurface(msaa);
  device->DestroyRenderSurface(resolved);
  // The display's surfaces belong to the display.
  RenderSurfaceHandle back = device->GetBackBufferColorSurface();
  device->DestroyRenderSurface(back);
  EXPECT_NE(back, nullptr);
}

TEST_F(GfxDeviceMetalTest, DrawsSendOnlyTheStatesThatChanged) {
  MetalProgramFunctions vertex, fragment;
  vertex.byFogMode[0] = std::make_shared<mtl::Function>(mtl::Function{"vs"});
  fragment.byFogMode[0] = std::make_shared<mtl::Function>(mtl::Function{"fs"});
  MetalVertexLayout layout{std::make_shared<mtl::VertexDescriptor>()};
  const VertexChannelBindings channels;
  device->SetBlendState(device->CreateBlendState(BlendStateDesc()), 0.5f);
  device->SetDepthState(device->CreateDepthState(DepthStateDesc()));
  device->SetStencilState(device->CreateStencilState(StencilStateDesc()), 1);
  device->SetRasterState(device->CreateRasterState(RasterStateDesc()));

  EXPECT_FALSE(device->PrepareDraw(nullptr, channels));
  {
    LogCapture log;  // no programs: the pipeline is refused and the draw skipped, reported once
    EXPECT_FALSE(device->PrepareDraw(&layout, channels));
    EXPECT_FALSE(device->PrepareDraw(&layout, channels));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  device->SetFixedFunctionPrograms(&vertex, &fragment);
  ASSERT_TRUE(device->PrepareDraw(&layout, channels));
  ASSERT_TRUE(device->PrepareDraw(&layout, channels));
  EXPECT_EQ(LastPass().Count("setRenderPipelineState"), 1);
  EXPECT_EQ(LastPass().Count("setDepthStencilState"), 1);
  EXPECT_EQ(LastPass().Count("setCullMode"), 1);
  EXPECT_EQ(LastPass().pipelineState->descriptor.depthAttachmentPixelFormat, mtl::PixelFormat::Depth32Float);
  EXPECT_EQ(LastPass().pipelineState->descriptor.stencilAttachmentPixelFormat, mtl::PixelFormat::Stencil8);

  // The stencil reference alone: the same depth-stencil state, sent again with the new reference.
  device->SetStencilState(device->CreateStencilState(StencilStateDesc()), 2);
  ASSERT_TRUE(device->PrepareDraw(&layout, channels));
  EXPECT_EQ(LastPass().Count("setDepthStencilState"), 2);
  EXPECT_EQ(LastPass().Commands().back().args, (std::vector<double>{2}));
  EXPECT_EQ(display.device->DepthStencilStatesCreated(), 1);
  EXPECT_EQ(device->GetBuiltinParamValues().GetVectorParam(kShaderVecAlphaTestReference).x, 0.5f);
}

}  // namespace
