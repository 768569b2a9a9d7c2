// Geometry on the Metal device: the per-frame rings, mesh buffers with their copies, quads converted in the
// upload ring, dynamic chunks, immediate mode, clears inside a pass and the vertex descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr int kMetalTriangle = 3;
constexpr int kMetalTriangleStrip = 4;

// A device drawing into a 64 × 64 back buffer with stand-in fixed-function programs and every state set,
// so draws go through.
class GfxDeviceMetalGeometry : public ::testing::Test {
 protected:
  GfxDeviceMetalGeometry() {
    display.device = std::make_shared<mtl::Device>("Recording GPU");
    display.commandQueue = display.device->NewCommandQueue();
    display.width = display.height = 64;
    InstallMetalDisplay(&display);
    device.reset(static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice()));
    backColor = device->CreateRenderColorSurface(0, 64, 64, 1, 0, TextureDimension::Dim2D, 0, 0);
    device->StartFrame(backColor, nullptr, 1);
    vertexProgram.byFogMode[0] = std::make_shared<mtl::Function>(mtl::Function{"vs"});
    fragmentProgram.byFogMode[0] = std::make_shared<mtl::Function>(mtl::Function{"fs"});
    device->SetFixedFunctionPrograms(&vertexProgram, &fragmentProgram);
    device->SetBlendState(device->CreateBlendState(BlendStateDesc()), 0);
    device->SetDepthState(device->CreateDepthState(DepthStateDesc()));
    channels.Bind(kMeshChannelVertex, 1);
  }
  ~GfxDeviceMetalGeometry() override {
    device->DestroyRenderSurface(backColor);
    device.reset();
    InstallMetalDisplay(nullptr);
  }

  const mtl::RenderCommandEncoder& Pass() { return *device->GetCommandBuffer()->RenderEncoders().back(); }
  // The recorded draw calls, in order.
  std::vector<mtl::RecordedCommand> Draws() {
    std::vector<mtl::RecordedCommand> draws;
    if (device->GetCommandBuffer()->RenderEncoders().empty()) return draws;
    for (const mtl::RecordedCommand& command : Pass().Commands())
      if (command.name.rfind("draw", 0) == 0) draws.push_back(command);
    return draws;
  }
  // A buffer of `vertices` positions in one stream and the indices given.
  VBO* MakeMesh(uint32_t vertices, const std::vector<uint16_t>& indices, int streamMode = 0) {
    VBO* vbo = device->CreateVBO();
    vbo->SetVertexStreamMode(0, streamMode);
    positions.assign(size_t{vertices} * 3, 0.5f);
    VertexBufferData data;
    data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<const uint8_t*>(positions.data());
    data.bufferSize = positions.size() * sizeof(float);
    data.vertexCount = vertices;
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData({indices.data(), static_cast<uint32_t>(indices.size()), 0});
    return vbo;
  }

  MetalDisplay display;
  std::unique_ptr<GfxDeviceMetal> device;
  RenderSurfaceHandle backColor = nullptr;
  MetalProgramFunctions vertexProgram, fragmentProgram;
  VertexChannelBindings channels;
  std::vector<float> positions;
};

TEST(MetalRing, BlocksStartAtMultiplesOf64AndInFlightBuffersAreReplaced) {
  for (const auto& [bytes, advance] : {std::pair{100, 128}, {36, 64}, {128, 128}})
    EXPECT_EQ(MetalRingAdvance(bytes), static_cast<size_t>(advance)) << bytes;

  const mtl::Device gpu("Recording GPU");
  MetalRingEntry entry;
  entry.Select(1, 0);
  entry.EnsureCapacity(gpu, 100, 256);
  entry.Advance(100);
  EXPECT_EQ(entry.used, 128u);
  const std::shared_ptr<mtl::Buffer> first = entry.buffer;
  entry.EnsureCapacity(gpu, 100, 256);  // fits: 128 + 128 <= 256
  EXPECT_EQ(entry.buffer, first);
  entry.Select(4, 0);  // frame 1 is still on the GPU: a fresh buffer, never a wait
  entry.EnsureCapacity(gpu, 10, 256);
  EXPECT_NE(entry.buffer, first);
  const std::shared_ptr<mtl::Buffer> second = entry.buffer;
  entry.Select(7, 4);  // frame 4 completed: the buffer is reused
  entry.EnsureCapacity(gpu, 10, 256);
  EXPECT_EQ(entry.buffer, second);
}

TEST_F(GfxDeviceMetalGeometry, DynamicStreamsMapTheNextOfThreeCopies) {
  const std::vector<uint16_t> indices = {0, 1, 2};
  VBO* dynamic = MakeMesh(3, indices, kStreamModeDynamic);
  VertexStreamMapping mapping;
  std::vector<int> copies;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(dynamic->MapVertexStream(mapping, 0));
    copies.push_back(static_cast<MetalVBO*>(dynamic)->GetCurrentCopy());
    EXPECT_EQ(mapping.data, static_cast<MetalVBO*>(dynamic)->GetStreamBuffer(copies.back(), 0)->Contents());
  }
  EXPECT_EQ(copies, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(mapping.stride, 12u);
  EXPECT_EQ(mapping.vertexCount, 3u);
  EXPECT_EQ(dynamic->GetRuntimeMemorySize(), 6 + 3 * 12);

  VBO* fixed = MakeMesh(3, indices);
  ASSERT_TRUE(fixed->MapVertexStream(mapping, 0));
  ASSERT_TRUE(fixed->MapVertexStream(mapping, 0));
  EXPECT_EQ(static_cast<MetalVBO*>(fixed)->GetCurrentCopy(), 0);
  LogCapture log;
  EXPECT_FALSE(fixed->MapVertexStream(mapping, 1));
  EXPECT_TRUE(log.Contains("metal: attempt to map null vertex buffer\n"));
  device->DeleteVBO(fixed);
  device->DeleteVBO(dynamic);
}

TEST_F(GfxDeviceMetalGeometry, MeshDrawsBindStreamsOnceAndConvertQuadsInTheUploadRing) {
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 6, 7};
  VBO* vbo = MakeMesh(8, indices);
  vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 8);
  vbo->DrawVBO(channels, 2, 100, kPrimitiveTriangles, 0, 8);  // more than the buffer holds
  vbo->DrawVBO(channels, 0, 8, kPrimitiveQuads, 0, 8);
  EXPECT_EQ(Pass().Count("setVertexBuffer"), 1);
  const std::vector<mtl::RecordedCommand> draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].args, (std::vector<double>{kMetalTriangle, 6, 0, 0}));
  EXPECT_EQ(draws[1].args, (std::vector<double>{kMetalTriangle, 7, 0, 2}));
  // Two quads become twelve triangle indices in the upload ring, (a, b, c, a, c, d) each.
  EXPECT_EQ(draws[2].args, (std::vector<double>{kMetalTriangle, 12, 0, 0}));
  MetalRingEntry& upload = device->GetUploadEntry();
  EXPECT_EQ(draws[2].object, upload.buffer.get());
  std::vector<uint16_t> converted(12);
  std::memcpy(converted.data(), upload.buffer->Contents(), 24);
  EXPECT_EQ(converted, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(device->GetFrameStats().GetCounters().drawCalls, 3);
  EXPECT_EQ(device->GetFrameStats().GetCounters().triangles, 2 + 2 + 4);

  LogCapture log;
  VBO* empty = device->CreateVBO();
  empty->UpdateIndexData({indices.data(), 3, 0});
  empty->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
  empty->DrawCustomIndexed(channels, indices.data(), 3, kPrimitiveTriangles, 0, 3, 3);
  EXPECT_TRUE(log.Contains("metal: VB or IB is null\n"));
  EXPECT_TRUE(log.Contains("metal: VB is null\n"));
  EXPECT_EQ(Draws().size(), 3u);
  device->DeleteVBO(empty);
  device->DeleteVBO(vbo);
}

TEST_F(GfxDeviceMetalGeometry, CustomIndicesAreCopiedIntoTheUploadRing) {
  const std::vector<uint16_t> indices = {0, 1, 2};
  VBO* vbo = MakeMesh(3, indices);
  const std::vector<uint16_t> custom = {2, 1, 0, 0, 1, 2};
  vbo->DrawCustomIndexed(channels, custom.data(), 6, kPrimitiveTriangles, 0, 3, 3);
  vbo->DrawCustomIndexed(channels, custom.data(), 3, kPrimitiveTriangles, 0, 3, 3);
  const std::vector<mtl::RecordedCommand> draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args, (std::vector<double>{kMetalTriangle, 6, 0, 0}));
  EXPECT_EQ(draws[1].args, (std::vector<double>{kMetalTriangle, 3, 0, 64}));  // 12 bytes advance 64
  const uint8_t* uploaded = device->GetUploadEntry().buffer->Contents();
  EXPECT_EQ(std::memcmp(uploaded, custom.data(), 12), 0);
  device->DeleteVBO(vbo);
}

TEST_F(GfxDeviceMetalGeometry, DynamicChunksDrawByRenderMode) {
  DynamicVBO& dynamic = device->GetDynamicVBO();
  void* vertices = nullptr;
  uint16_t* indices = nullptr;
  // No maximum still reserves eight vertices: the next chunk starts 8 × 12 bytes on, rounded to 64.
  ASSERT_TRUE(dynamic.GetChunk(1, 0, 0, kDrawTriangleStrip, &vertices, &indices));
  dynamic.ReleaseChunk(8, 0);
  void* next = nullptr;
  ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDrawIndexedTriangles, &next, &indices));
  EXPECT_EQ(static_cast<uint8_t*>(next) - static_cast<uint8_t*>(vertices), 128);
  dynamic.ReleaseChunk(4, 0);  // indexed without indices: nothing to draw
  dynamic.DrawChunk(channels);
  EXPECT_TRUE(Draws().empty());

  ASSERT_TRUE(dynamic.GetChunk(1, 4, 0, kDrawTriangleStrip, &vertices, &indices));
  dynamic.ReleaseChunk(4, 0);
  dynamic.DrawChunk(channels);
  ASSERT_TRUE(dynamic.GetChunk(1, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
  dynamic.ReleaseChunk(4, 100);  // no more indices than were lent
  dynamic.DrawChunk(channels);
  ASSERT_TRUE(dynamic.GetChunk(1, 8, 0, kDrawQuads, &vertices, &indices));
  dynamic.ReleaseChunk(8, 0);
  dynamic.DrawChunk(channels);
  const std::vector<mtl::RecordedCommand> draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].name, "drawPrimitives");
  EXPECT_EQ(draws[0].args, (std::vector<double>{kMetalTriangleStrip, 0, 4}));
  EXPECT_EQ(draws[1].args[1], 6);
  EXPECT_EQ(draws[2].args, (std::vector<double>{kMetalTriangle, 12, 0, 0}));
  const std::shared_ptr<mtl::Buffer>& quads = static_cast<DynamicMetalVBO&>(dynamic).GetQuadIndexBuffer();
  EXPECT_EQ(draws[2].object, quads.get());
  EXPECT_EQ(quads->Length(), 196560u);
  const auto* quad = reinterpret_cast<const uint16_t*>(quads->Contents()) + 6;  // the second quad
  EXPECT_EQ(std::vector<uint16_t>(quad, quad + 6), (std::vector<uint16_t>{5, 6, 4, 6, 7, 4}));
  EXPECT_EQ(device->GetFrameStats().GetCounters().triangles, 2 + 2 + 4);
}

TEST_F(GfxDeviceMetalGeometry, ImmediateColorsRoundAndLongListsFlushAtPrimitiveBoundaries) {
  device->ImmediateBegin(kPrimitiveTriangles);
  device->ImmediateColor(1.5f, -1.0f, 0.5f, 1.0f);
  // Past 2043 pending vertices the list is drawn at the next triangle boundary: 2046.
  for (int i = 0; i < 2046; ++i)
    device->ImmediateVertex(0, 0, 0);
  EXPECT_TRUE(Draws().empty());
  device->ImmediateVertex(0, 0, 0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].args, (std::vector<double>{kMetalTriangle, 0, 2046}));
  EXPECT_EQ(device->GetPendingImmediateVertices(), 1);
  device->ImmediateEnd();
  EXPECT_EQ(device->GetPendingImmediateVertices(), 0);

  // The first vertex of the ring holds the colour bytes at offset 24.
  const std::shared_ptr<mtl::Buffer>& ring =
      static_cast<DynamicMetalVBO&>(device->GetDynamicVBO()).GetVertexBuffer();
  EXPECT_EQ(std::vector<uint8_t>(ring->Contents() + 24, ring->Contents() + 28),
            (std::vector<uint8_t>{255, 0, 128, 255}));

  device->ImmediateBegin(kPrimitiveQuads);
  for (int i = 0; i < 8; ++i)
    device->ImmediateVertex(0, 0, 0);
  device->ImmediateEnd();
  EXPECT_EQ(Draws().back().args, (std::vector<double>{kMetalTriangle, 12, 0, 0}));

  LogCapture log;
  device->ImmediateTexCoord(4, 0, 0, 0);
  EXPECT_TRUE(log.Contains("Invalid unit for GL texcoord (got 4 but only 0..3 valid)"));
}

TEST_F(GfxDeviceMetalGeometry, TheFirstClearIsALoadActionAndASecondOneDrawsAQuad) {
  constexpr float kBlue[4] = {0, 0, 1, 1};
  device->Clear(kClearColor, kBlue, 1.0f, 0);
  device->Clear(kClearColor | kClearDepth, kBlue, 1.0f, 0);
  ASSERT_EQ(device->GetCommandBuffer()->RenderEncoders().size(), 1u);
  EXPECT_EQ(Pass().descriptor.colorAttachments[0]->loadAction, mtl::LoadAction::Clear);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].args, (std::vector<double>{kMetalTriangle, 6, 0, 0}));
  // The caller's projection comes back after the quad.
  EXPECT_EQ(device->GetProjectionMatrix()[0], 1.0f);
}

TEST_F(GfxDeviceMetalGeometry, GpuProgramsDrawWithTheirFogVariantAndTheFogRecord) {
  const std::string vertexText =
      "metal_vs\nstruct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
      "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
      "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";
  const std::unique_ptr<GpuProgramMetal> vertex = GpuProgramMetal::FromText(display.device, vertexText);
  // No fog anchors in this one: it draws with its plain function.
  const std::unique_ptr<GpuProgramMetal> fragment =
      GpuProgramMetal::FromText(display.device, "metal_fs\nfragment half4 xlatMtlMain() {}");
  GpuProgram* const programs[6] = {vertex.get(), fragment.get()};
  const GpuParamTable* const params[6] = {};
  const uint8_t* const values[6] = {};
  device->SetShadersThreadable(&channels, programs, params, values);
  EXPECT_TRUE(device->IsShaderActive(0));
  FogSettings fog;
  fog.mode = 1;
  fog.start = 1;
  fog.end = 10;
  device->EnableFog(fog);
  const std::vector<uint16_t> indices = {0, 1, 2};
  VBO* vbo = MakeMesh(3, indices);
  vbo->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
  ASSERT_EQ(Draws().size(), 1u);
  const mtl::RenderPipelineDescriptor& pipeline = Pass().pipelineState->descriptor;
  EXPECT_EQ(pipeline.vertexFunction, vertex->GetFunctions(1).byFogMode[1]);
  EXPECT_NE(pipeline.vertexFunction, vertex->GetFunctions(0).byFogMode[0]);
  EXPECT_EQ(pipeline.fragmentFunction, fragment->GetFunctions(0).byFogMode[0]);
  EXPECT_EQ(Pass().Count("setFragmentBuffer"), 1);
  const auto fogBinding =
      std::find_if(Pass().Commands().begin(), Pass().Commands().end(),
                   [](const mtl::RecordedCommand& c) { return c.name == "setFragmentBuffer"; });
  EXPECT_EQ(fogBinding->args, (std::vector<double>{static_cast<double>(device->GetFogOffset() + 16), 1}));
  device->DeleteVBO(vbo);
}

TEST(MetalVertexLayouts, NamedGenericAndImmediateInputs) {
  MetalStreamLayout streams{};
  streams[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  streams[kMeshChannelTexCoord0] = {1, 4, kChannelFormatFloat16, 2};
  const uint32_t strides = 12 | (8u << 8);

  VertexChannelBindings named;
  named.Bind(kMeshChannelVertex, 1);
  named.Bind(kMeshChannelColor, 2);  // the mesh has no colour: constant (1, 1, 1, 1)
  named.Bind(kMeshChannelTexCoord0, 5);
  const MetalVertexLayout layout = BuildMetalVertexLayout(named, streams, strides, {});
  auto& attributes = layout.descriptor->attributes;
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].format, mtl::VertexFormat::Float3);
  EXPECT_EQ(attributes[0].bufferIndex, 1u);
  EXPECT_EQ(attributes[1].bufferIndex, 5u);
  EXPECT_EQ(attributes[2].format, mtl::VertexFormat::Half2);
  EXPECT_EQ(attributes[2].offset, 4u);
  EXPECT_EQ(attributes[2].bufferIndex, 2u);
  EXPECT_TRUE(layout.readsConstantColor);
  EXPECT_EQ(layout.descriptor->layouts[2].stride, 8u);
  EXPECT_EQ(layout.descriptor->layouts[5].stepFunction, mtl::VertexStepFunction::Constant);

  VertexChannelBindings generic;
  generic.Bind(kMeshChannelTexCoord0, 15);
  const MetalVertexLayout genericLayout = BuildMetalVertexLayout(generic, streams, strides, {});
  ASSERT_EQ(genericLayout.descriptor->attributes.count(2), 1u);
  EXPECT_FALSE(genericLayout.readsConstantColor);
  EXPECT_EQ(genericLayout.descriptor->layouts.count(1), 0u);  // stream 0 feeds nothing

  const MetalVertexLayout immediate =
      BuildMetalImmediateLayout(2, kImmediatePosition | kImmediateColor | kImmediateNoColor, {});
  auto& inputs = immediate.descriptor->attributes;
  ASSERT_EQ(inputs.size(), 5u);
  EXPECT_EQ(inputs[1].format, mtl::VertexFormat::UChar4Normalized);
  EXPECT_EQ(inputs[1].offset, 24u);
  EXPECT_EQ(inputs[3].offset, 40u);  // unit 1
  EXPECT_EQ(inputs[4].bufferIndex, 5u);
  EXPECT_EQ(immediate.descriptor->layouts[1].stride, 76u);
}

}  // namespace
