// The Metal device's state translation and its pipeline and depth-stencil caches, against the recording kit.
#include <gtest/gtest.h>

#include <deque>

#include "Platform/Metal/MetalRecording.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr uint32_t kRGBA8 = static_cast<uint32_t>(mtl::PixelFormat::RGBA8Unorm);
constexpr uint32_t kDepth32 = static_cast<uint32_t>(mtl::PixelFormat::Depth32Float);

TEST(MetalStates, EngineValuesTranslateToMetals) {
  EXPECT_EQ(ToMetalBlendFactor(kBlendDstColor), mtl::BlendFactor::DestinationColor);
  EXPECT_EQ(ToMetalBlendFactor(kBlendOneMinusSrcColor), mtl::BlendFactor::OneMinusSourceColor);
  EXPECT_EQ(ToMetalBlendFactor(kBlendSrcAlphaSaturate), mtl::BlendFactor::SourceAlphaSaturated);
  EXPECT_EQ(ToMetalBlendFactor(kBlendOneMinusSrcAlpha), mtl::BlendFactor::OneMinusSourceAlpha);
  EXPECT_EQ(ToMetalBlendOperation(kBlendOpRevSub), mtl::BlendOperation::ReverseSubtract);
  EXPECT_EQ(ToMetalBlendOperation(kBlendOpMax), mtl::BlendOperation::Max);
  EXPECT_EQ(ToMetalBlendOperation(12), mtl::BlendOperation::Add);  // a logical operation
  EXPECT_EQ(ToMetalCompareFunction(kCompareDisabled), mtl::CompareFunction::Always);
  EXPECT_EQ(ToMetalCompareFunction(kCompareNever), mtl::CompareFunction::Never);
  EXPECT_EQ(ToMetalCompareFunction(kCompareGreaterEqual), mtl::CompareFunction::GreaterEqual);
  EXPECT_EQ(ToMetalStencilOperation(kStencilOpDecrWrap), mtl::StencilOperation::DecrementWrap);
  EXPECT_EQ(ToMetalCullMode(kCullFront), mtl::CullMode::Front);
  EXPECT_EQ(ToMetalCullMode(kCullOff), mtl::CullMode::None);
  EXPECT_EQ(ToMetalPrimitiveType(kPrimitiveQuads), ToMetalPrimitiveType(kPrimitiveTriangles));
  EXPECT_EQ(ToMetalPrimitiveType(kPrimitiveLineStrip), 2);
  EXPECT_EQ(ToMetalPrimitiveType(kPrimitivePoints), 0);
  struct Case {
    VertexChannelFormat format;
    int dimension;
    mtl::VertexFormat expected;
  };
  for (const Case& c : {Case{kChannelFormatFloat, 1, mtl::VertexFormat::Float},
                        Case{kChannelFormatFloat, 3, mtl::VertexFormat::Float3},
                        Case{kChannelFormatFloat16, 1, mtl::VertexFormat::Invalid},
                        Case{kChannelFormatFloat16, 4, mtl::VertexFormat::Half4},
                        Case{kChannelFormatColor, 4, mtl::VertexFormat::UChar4Normalized},
                        Case{kChannelFormatByte, 2, mtl::VertexFormat::UChar2},
                        Case{kChannelFormatByte, 1, mtl::VertexFormat::Invalid},
                        Case{kChannelFormatFloat, 5, mtl::VertexFormat::Invalid}})
    EXPECT_EQ(ToMetalVertexFormat(c.format, c.dimension), c.expected) << c.format << "x" << c.dimension;
}

// Two programs with a function per fog mode, and a key for one RGBA8 target with depth.
class MetalPipelines : public ::testing::Test {
 protected:
  MetalPipelines() {
    for (int fog = 0; fog < 4; ++fog) {
      vertex.byFogMode[static_cast<size_t>(fog)] =
          std::make_shared<mtl::Function>(mtl::Function{"vs" + std::to_string(fog)});
      fragment.byFogMode[static_cast<size_t>(fog)] =
          std::make_shared<mtl::Function>(mtl::Function{"fs" + std::to_string(fog)});
    }
    fragment.name = "Diffuse";
    key.vertexProgram = &vertex;
    key.fragmentProgram = &fragment;
    key.colorFormats[0] = kRGBA8;
    key.depthFormat = kDepth32;
    key.sampleCount = 1;
  }

  // State objects are identified by address, as the device hands them out: one object per description.
  const mtl::RenderPipelineColorAttachmentDescriptor& Attachment0(const BlendStateDesc& desc) {
    blends.push_back({desc});
    key.blend = &blends.back();
    state = cache.Get(key, 1, device);
    EXPECT_NE(state, nullptr);
    return *state->descriptor.colorAttachments[0];
  }

  mtl::Device device{"Recording GPU"};
  MetalProgramFunctions vertex, fragment;
  BlendStateObject blend;
  std::deque<BlendStateObject> blends;
  MetalPipelineKey key;
  MetalPipelineCache cache;
  std::shared_ptr<mtl::RenderPipelineState> state;
};

TEST_F(MetalPipelines, BlendingIsOnForAnythingButOneZeroAddAndAllChannels) {
  BlendStateDesc opaque;
  const mtl::RenderPipelineColorAttachmentDescriptor& opaqueAttachment = Attachment0(opaque);
  EXPECT_FALSE(opaqueAttachment.blendingEnabled);
  EXPECT_EQ(opaqueAttachment.writeMask, mtl::kColorWriteMaskAll);

  BlendStateDesc masked;
  masked.renderTargetWriteMask = 7;  // masking alone needs blending on, else the mask is lost
  const mtl::RenderPipelineColorAttachmentDescriptor& maskedAttachment = Attachment0(masked);
  EXPECT_TRUE(maskedAttachment.blendingEnabled);
  EXPECT_EQ(maskedAttachment.writeMask, 7u);
  EXPECT_EQ(maskedAttachment.sourceRGBBlendFactor, mtl::BlendFactor::One);
  EXPECT_EQ(maskedAttachment.destinationRGBBlendFactor, mtl::BlendFactor::Zero);

  BlendStateDesc alpha;
  alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
  alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
  alpha.blendOp = 9;  // logical
  const mtl::RenderPipelineColorAttachmentDescriptor& alphaAttachment = Attachment0(alpha);
  EXPECT_TRUE(alphaAttachment.blendingEnabled);
  EXPECT_EQ(alphaAttachment.sourceAlphaBlendFactor, mtl::BlendFactor::SourceAlpha);
  EXPECT_EQ(alphaAttachment.destinationAlphaBlendFactor, mtl::BlendFactor::OneMinusSourceAlpha);
  EXPECT_EQ(alphaAttachment.rgbBlendOperation, mtl::BlendOperation::Add);
  EXPECT_EQ(cache.Size(), 3u);
}

TEST_F(MetalPipelines, KeysMakeOneStateEachWithTheirTargetsFogFunctionsAndLabel) {
  BlendStateDesc alpha;
  alpha.srcBlend = kBlendSrcAlpha;
  blend.desc = alpha;
  key.blend = &blend;
  key.fogMode = kFogExp;
  key.colorFormats[1] = 0;       // a dummy second target
  key.colorFormats[2] = kRGBA8;  // past the colour count
  state = cache.Get(key, 2, device);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(cache.Get(key, 2, device), state);
  EXPECT_EQ(device.PipelineStateRequests(), 1);
  const mtl::RenderPipelineDescriptor& descriptor = state->descriptor;
  EXPECT_EQ(descriptor.vertexFunction->name, "vs2");
  EXPECT_EQ(descriptor.fragmentFunction->name, "fs2");
  EXPECT_EQ(descriptor.label, "Diffuse");
  EXPECT_EQ(descriptor.depthAttachmentPixelFormat, mtl::PixelFormat::Depth32Float);
  ASSERT_TRUE(descriptor.colorAttachments[1].has_value());
  EXPECT_EQ(descriptor.colorAttachments[1]->pixelFormat, mtl::PixelFormat::Invalid);
  EXPECT_FALSE(descriptor.colorAttachments[1]->blendingEnabled);
  EXPECT_FALSE(descriptor.colorAttachments[2].has_value());

  key.sampleCount = 4;  // any field makes another key
  EXPECT_NE(cache.Get(key, 2, device), state);
  EXPECT_EQ(device.PipelineStateRequests(), 2);
}

TEST_F(MetalPipelines, ARefusedStateIsReportedOnceAndNotTriedAgain) {
  key.vertexProgram = nullptr;
  LogCapture log;
  EXPECT_EQ(cache.Get(key, 1, device), nullptr);
  EXPECT_EQ(cache.Get(key, 1, device), nullptr);
  EXPECT_EQ(device.PipelineStateRequests(), 1);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Text(),
            "Metal: Error creating pipeline state: Failed to create pipeline state\nNo vertex function\n");
}

TEST(MetalDepthStencil, StatesAreLabelledInOrderAndTakeOnlyEnabledStencilFaces) {
  mtl::Device device("Recording GPU");
  MetalDepthStencilCache cache;
  DepthStateObject depth;
  depth.desc.depthFunc = kCompareLessEqual;
  depth.desc.depthWrite = false;
  StencilStateObject stencil;
  stencil.desc.stencilFuncFront = kCompareEqual;
  stencil.desc.stencilPassOpFront = kStencilOpReplace;
  stencil.desc.stencilFuncBack = kCompareDisabled;
  stencil.desc.readMask = 0x0F;

  const auto plain = cache.Get({&depth, nullptr, false}, device, true);
  const auto stencilled = cache.Get({&depth, &stencil, false}, device, true);
  EXPECT_EQ(cache.Get({&depth, nullptr, false}, device, true), plain);
  EXPECT_EQ(device.DepthStencilStatesCreated(), 2);
  EXPECT_EQ(plain->descriptor.label, "DepthState_#0");
  EXPECT_EQ(stencilled->descriptor.label, "DepthState_#1");
  EXPECT_EQ(plain->descriptor.depthCompareFunction, mtl::CompareFunction::LessEqual);
  EXPECT_FALSE(plain->descriptor.depthWriteEnabled);
  EXPECT_FALSE(plain->descriptor.frontFaceStencil.has_value());
  ASSERT_TRUE(stencilled->descriptor.frontFaceStencil.has_value());
  EXPECT_EQ(stencilled->descriptor.frontFaceStencil->stencilCompareFunction, mtl::CompareFunction::Equal);
  EXPECT_EQ(stencilled->descriptor.frontFaceStencil->depthStencilPassOperation,
            mtl::StencilOperation::Replace);
  EXPECT_EQ(stencilled->descriptor.frontFaceStencil->readMask, 0x0Fu);
  EXPECT_FALSE(stencilled->descriptor.backFaceStencil.has_value());
}

TEST(MetalDepthStencil, OnlySystemsBefore81SwapStencilFacesUnderAnInvertedProjection) {
  DepthStateObject depth;
  StencilStateObject stencil;
  stencil.desc.stencilFuncFront = kCompareEqual;
  stencil.desc.stencilFuncBack = kCompareDisabled;
  struct Case {
    bool atLeast81;
    bool inverted;
    bool frontStays;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, false, true}, Case{false, true, false}}) {
    mtl::Device device("Recording GPU");
    MetalDepthStencilCache cache;
    const auto state = cache.Get({&depth, &stencil, c.inverted}, device, c.atLeast81);
    EXPECT_EQ(state->descriptor.frontFaceStencil.has_value(), c.frontStays) << c.atLeast81 << c.inverted;
    EXPECT_EQ(state->descriptor.backFaceStencil.has_value(), !c.frontStays) << c.atLeast81 << c.inverted;
  }
}

TEST(MetalRaster, WindingFollowsBackfaceUserBackfaceAndInversion) {
  RasterStateObject raster;
  raster.desc.depthBias = 2;
  raster.desc.slopeScaledDepthBias = 1.5f;
  struct Case {
    int cull;
    bool backface, userBackface, inverted;
    mtl::Winding expected;
  };
  for (const Case& c : {Case{kCullBack, false, false, false, mtl::Winding::Clockwise},
                        Case{kCullBack, false, false, true, mtl::Winding::CounterClockwise},
                        Case{kCullBack, true, false, false, mtl::Winding::CounterClockwise},
                        Case{kCullFront, true, true, true, mtl::Winding::CounterClockwise},
                        Case{kCullOff, true, false, false, mtl::Winding::Clockwise}}) {
    raster.desc.cullMode = c.cull;
    mtl::RenderCommandEncoder encoder({});
    ApplyMetalRasterState(encoder, {&raster, c.backface, c.userBackface, c.inverted, true});
    ASSERT_EQ(encoder.Commands().size(), 4u);
    EXPECT_EQ(encoder.Commands()[0].args[0], static_cast<double>(ToMetalCullMode(c.cull)));
    EXPECT_EQ(encoder.Commands()[1].args[0], static_cast<double>(c.expected))
        << c.cull << c.backface << c.userBackface << c.inverted;
    EXPECT_EQ(encoder.Commands()[2].args, (std::vector<double>{2.0, 1.5, 0.0}));
    EXPECT_EQ(encoder.Commands()[3].args[0], static_cast<double>(mtl::TriangleFillMode::Lines));
  }
  mtl::RenderCommandEncoder untouched({});
  ApplyMetalRasterState(untouched, {});
  EXPECT_TRUE(untouched.Commands().empty());
}

}  // namespace
