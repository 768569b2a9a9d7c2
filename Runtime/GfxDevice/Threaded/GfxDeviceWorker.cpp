#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Threaded/GfxClientObjects.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"

namespace {

using GfxStream::FromWord;

struct Vector3 {
  float x, y, z;
};
struct Color4 {
  float r, g, b, a;
};
struct Values4 {
  float values[4];
};

VBO* BufferFromWord(GfxPointerWord cell) {
  return *FromWord<VBO*>(cell);
}

ClientRenderSurface* SurfaceFromWord(GfxPointerWord word) {
  return FromWord<ClientRenderSurface>(word);
}

RenderSurfaceHandle RealSurfaceFromWord(GfxPointerWord word) {
  return RealSurfaceOf(SurfaceFromWord(word));
}

}  // namespace

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainQueue)
    : m_Reader(mainQueue), m_MainQueue(mainQueue) {}

GfxDeviceWorker::~GfxDeviceWorker() {
  // A thread still running here would read a queue that is about to go: the owner shuts down first.
  ORVEX_ASSERT(m_Thread == nullptr || !m_Thread->IsRunning());
}

void GfxDeviceWorker::Start(GfxThreadableDevice* device, bool threaded) {
  m_Device = device;
  if (!threaded) return;
  m_Thread = std::make_unique<Thread>();
  m_Thread->SetName("OrvexGfxDeviceWorker");
  m_Device->ReleaseThreadOwnership();
  m_Thread->Run(&ThreadEntry, this);
}

int GfxDeviceWorker::ThreadEntry(void* self) {
  auto* worker = static_cast<GfxDeviceWorker*>(self);
  worker->m_Device->AcquireThreadOwnership();
  SetRenderThread();
  worker->m_Device->OnDeviceCreated(true);
  worker->Loop();
  // A context stays current on one thread at a time: give it back for the owner to take.
  worker->m_Device->ReleaseThreadOwnership();
  return 0;
}

void GfxDeviceWorker::Loop() {
  while (!m_Quit) {
    if (!HasStopped()) {
      RunCommand();
      continue;
    }
    // Nothing after an unknown command can be parsed, the quit command included: consume words and give
    // the space back until the owner says everything is written and none is left.
    if (m_ShutdownRequested.load(std::memory_order_acquire) && !m_Reader.GetQueue()->HasUnreadData()) return;
    m_Reader.ReadValue<uint32_t>();
    m_Reader.Release();
  }
}

void GfxDeviceWorker::Shutdown(GfxCommandWriter& writer) {
  writer.WriteCommand(kGfxCmd_Quit);
  writer.Submit();
  if (m_Thread == nullptr) {
    if (!HasStopped()) RunCommand();
    return;
  }
  // A stopped worker may be asleep on an empty ring after draining the quit command: one more word, written
  // after the request, wakes it to see the request. A running worker leaves at the quit command.
  m_ShutdownRequested.store(true, std::memory_order_release);
  writer.WriteValue<uint32_t>(0);
  writer.Submit();
  WaitForCompletion();
  m_Thread->WaitForExit(false);
  // The calling thread renders again, as before Start.
  m_Device->AcquireThreadOwnership();
  SetRenderThread();
}

void GfxDeviceWorker::WaitForCompletion() {
  if (!HasStopped()) m_Completion.WaitForSignal();
}

void GfxDeviceWorker::WaitForPresent() {
  if (!HasStopped()) m_Present.WaitForSignal();
}

void GfxDeviceWorker::RunCommand() {
  const GfxCommandId command = m_Reader.ReadCommand();
  Dispatch(command);
  if (!HasStopped()) m_LastCommand = command;
}

bool GfxDeviceWorker::PushDisplayList(ThreadedDisplayList& list) {
  if (m_CallDepth >= kMaxCallDepth) {
    ErrorString(FormatString("Display lists nest deeper than %d: the call is skipped", kMaxCallDepth));
    list.Release();
    return false;
  }
  m_ReplayLists[m_CallDepth] = &list;
  ThreadedStreamBuffer& reader = m_ReplayReaders[m_CallDepth];
  reader.CreateReadOnly(list.GetBytes().data(), static_cast<uint32_t>(list.GetBytes().size()));
  m_Reader.SetQueue(&reader);
  ++m_CallDepth;
  return true;
}

void GfxDeviceWorker::PopDisplayList() {
  if (m_CallDepth == 0) {
    ErrorString("End of a display list outside any list");
    return;
  }
  --m_CallDepth;
  ThreadedDisplayList* list = m_ReplayLists[m_CallDepth];
  m_ReplayLists[m_CallDepth] = nullptr;
  m_Reader.SetQueue(m_CallDepth == 0 ? m_MainQueue : &m_ReplayReaders[m_CallDepth - 1]);
  if (list != nullptr) list->Release();
}

void GfxDeviceWorker::CallDisplayList(ThreadedDisplayList& list) {
  const int outer = m_CallDepth;
  list.AddRef();
  if (!PushDisplayList(list)) return;
  while (m_CallDepth > outer && !HasStopped())
    RunCommand();
}

void GfxDeviceWorker::StopAfterUnknownCommand(GfxCommandId command) {
  ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", command, m_LastCommand));
  m_Stopped.store(true, std::memory_order_release);
  m_Fences.Abandon();
  // A client already blocked on a signal was waiting for this worker: one post ends each such wait, and
  // later waits see the stop and don't block.
  m_Completion.Signal();
  m_Present.Signal();
}

void GfxDeviceWorker::CopyStats(GfxDeviceStats& destination) {
  Mutex::AutoLock lock(m_StatsLock);
  destination = m_StatsSnapshot;
}

template <class Upload, class Call>
void GfxDeviceWorker::UploadTexture(Call call) {
  const auto upload = m_Reader.ReadValue<Upload>();
  const void* data = upload.dataSize != 0 ? m_Reader.ReadDataPayload(upload.dataSize) : nullptr;
  call(upload, static_cast<const uint8_t*>(data));
  m_Reader.Release();
}

const uint8_t* GfxDeviceWorker::ReadStreamedIntoScratch(uint32_t length) {
  if (m_StreamScratch.size() < length) m_StreamScratch.resize(length);
  m_Reader.ReadStreamed(m_StreamScratch.data(), length);
  return m_StreamScratch.data();
}

void GfxDeviceWorker::UpdateVertexStream() {
  m_Reader.Release();
  const auto update = m_Reader.ReadValue<GfxCmdVertexStream>();
  VBO* buffer = BufferFromWord(update.cell);
  VertexStreamMapping mapping;
  uint8_t* destination = nullptr;
  if (m_Device->IsValidState()) {
    if (buffer->MapVertexStream(mapping, update.stream))
      destination = mapping.data;
    else
      ErrorString("Failed to map vertex stream!");
  }
  // The transfer is read whole whatever the buffer took, so the queue stays in step. A mapping shorter than
  // the copy (the buffer changed size meanwhile) takes what fits.
  const uint32_t room = mapping.stride * mapping.vertexCount;
  if (destination != nullptr && room < update.byteCount) {
    const uint8_t* bytes = ReadStreamedIntoScratch(update.byteCount);
    std::copy(bytes, bytes + room, destination);
  } else {
    m_Reader.ReadStreamed(destination, update.byteCount);
  }
  if (destination != nullptr) buffer->UnmapVertexStream(update.stream);
}

void GfxDeviceWorker::CopyDynamicChunk() {
  const auto chunk = m_Reader.ReadValue<GfxCmdDynamicChunk>();
  DynamicVBO& dynamic = m_Device->GetDynamicVBO();
  void* vertices = nullptr;
  uint16_t* indices = nullptr;
  // Devices write the index pointer whether or not they reserve indices: always give them one.
  const bool granted =
      dynamic.GetChunk(chunk.channels, chunk.vertices, chunk.indices, chunk.renderMode, &vertices, &indices);
  if (!granted) {
    vertices = nullptr;
    indices = nullptr;
  }
  m_Reader.ReadStreamed(vertices, chunk.vertices * chunk.stride);
  if (chunk.indices != 0) m_Reader.ReadStreamed(indices, chunk.indices * sizeof(uint16_t));
  if (granted) dynamic.ReleaseChunk(chunk.vertices, chunk.indices);
  m_Reader.Release();
}

void GfxDeviceWorker::SetTextureCombiners() {
  auto* handle = FromWord<ClientTextureCombiners>(m_Reader.ReadValue<GfxPointerWord>());
  const int count = handle != nullptr ? handle->stageCount : 0;
  // Each record is its own piece: copy them out into arrays the device can index.
  std::vector<TexEnvData> stages(static_cast<size_t>(count));
  std::vector<std::array<float, 4>> colors(static_cast<size_t>(count));
  for (TexEnvData& stage : stages)
    stage = m_Reader.ReadValue<TexEnvData>();
  for (auto& color : colors)
    color = m_Reader.ReadValue<std::array<float, 4>>();
  if (handle == nullptr || handle->real == nullptr) return;
  m_Device->SetTextureCombinersThreadable(handle->real, stages.data(),
                                          reinterpret_cast<const float(*)[4]>(colors.data()));
}

void GfxDeviceWorker::SetMaterialProperties() {
  const auto records = m_Reader.ReadValue<uint32_t>();
  const auto values = m_Reader.ReadValue<uint32_t>();
  const auto* recordBytes = static_cast<const MaterialPropertyBlock::Record*>(
      m_Reader.ReadDataPayload(records * sizeof(MaterialPropertyBlock::Record)));
  m_PropertyBlock.records.assign(recordBytes, recordBytes + records);
  const auto* valueWords = static_cast<const uint32_t*>(m_Reader.ReadDataPayload(values * sizeof(uint32_t)));
  m_PropertyBlock.values.assign(valueWords, valueWords + values);
  m_Device->SetMaterialProperties(m_PropertyBlock);
}

void GfxDeviceWorker::SetShaders() {
  const auto shaders = m_Reader.ReadValue<GfxCmdSetShaders>();
  GpuProgram* programs[GfxCmdSetShaders::kKinds];
  const GpuParamTable* params[GfxCmdSetShaders::kKinds];
  const uint8_t* values[GfxCmdSetShaders::kKinds];
  for (int kind = 0; kind < GfxCmdSetShaders::kKinds; ++kind) {
    programs[kind] = FromWord<GpuProgram>(shaders.programs[kind]);
    params[kind] = FromWord<const GpuParamTable>(shaders.params[kind]);
    const int32_t size = shaders.bufferSizes[kind];
    values[kind] =
        size > 0 ? static_cast<const uint8_t*>(m_Reader.ReadBytes(static_cast<uint32_t>(size))) : nullptr;
  }
  m_Device->SetShadersThreadable(nullptr, programs, params, values);
}

void GfxDeviceWorker::SetRenderTargets(bool withExtra) {
  const auto targets = m_Reader.ReadValue<GfxCmdRenderTargets>();
  const int32_t extra = withExtra ? m_Reader.ReadValue<int32_t>() : 0;
  RenderSurfaceHandle colors[GfxCmdRenderTargets::kMaxColors] = {};
  const int count = std::clamp(targets.count, 0, GfxCmdRenderTargets::kMaxColors);
  // A target the client has not got a real surface for yet (or none) is the back buffer.
  for (int index = 0; index < count; ++index) {
    colors[index] = RealSurfaceFromWord(targets.colors[index]);
    if (colors[index] == nullptr) colors[index] = m_Device->GetBackBufferColorSurface();
  }
  RenderSurfaceHandle depth = RealSurfaceFromWord(targets.depth);
  if (depth == nullptr) depth = m_Device->GetBackBufferDepthSurface();
  if (withExtra)
    m_Device->SetRenderTarget(count, colors, depth, targets.mipLevel, targets.cubeFace, extra);
  else
    m_Device->SetRenderTargets(count, colors, depth, targets.mipLevel, targets.cubeFace);
  m_Reader.Release();
}

template <class ClientState, class Create>
void GfxDeviceWorker::CreateState(Create create) {
  auto* state = FromWord<ClientState>(m_Reader.ReadValue<GfxPointerWord>());
  state->real = create(state->desc);
  m_Reader.Release();
}

void GfxDeviceWorker::Dispatch(GfxCommandId command) {
  GfxThreadableDevice& device = *m_Device;
  GfxCommandReader& in = m_Reader;
  switch (command) {
    case kGfxCmd_InvalidateState:
      device.InvalidateState();
      break;
    case kGfxCmd_SetDeviceSetting:
      device.SetDeviceSetting(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_Clear: {
      const auto clear = in.ReadValue<GfxCmdClear>();
      device.Clear(clear.flags, clear.color, clear.depth, clear.stencil);
      in.Release();
      break;
    }
    case kGfxCmd_SetUserBackfaceMode:
      device.SetUserBackfaceMode(in.ReadValue<int32_t>() != 0);
      break;
    case kGfxCmd_SetInvertProjectionMatrix:
      device.SetInvertProjectionMatrix(in.ReadValue<int32_t>() != 0);
      break;
    case kGfxCmd_CreateBlendState:
      CreateState<ClientDeviceBlendState>(
          [&](const BlendStateDesc& d) { return device.CreateBlendState(d); });
      break;
    case kGfxCmd_CreateDepthState:
      CreateState<ClientDeviceDepthState>(
          [&](const DepthStateDesc& d) { return device.CreateDepthState(d); });
      break;
    case kGfxCmd_CreateStencilState:
      CreateState<ClientDeviceStencilState>(
          [&](const StencilStateDesc& d) { return device.CreateStencilState(d); });
      break;
    case kGfxCmd_CreateRasterState:
      CreateState<ClientDeviceRasterState>(
          [&](const RasterStateDesc& d) { return device.CreateRasterState(d); });
      break;
    case kGfxCmd_SetBlendState: {
      const auto* state = FromWord<const BlendStateObject>(in.ReadValue<GfxPointerWord>());
      device.SetBlendState(RealStateOf(state), in.ReadValue<float>());
      break;
    }
    case kGfxCmd_SetDepthState:
      device.SetDepthState(RealStateOf(FromWord<const DepthStateObject>(in.ReadValue<GfxPointerWord>())));
      break;
    case kGfxCmd_SetStencilState: {
      const auto* state = FromWord<const StencilStateObject>(in.ReadValue<GfxPointerWord>());
      device.SetStencilState(RealStateOf(state), in.ReadValue<int32_t>());
      break;
    }
    case kGfxCmd_SetRasterState:
      device.SetRasterState(RealStateOf(FromWord<const RasterStateObject>(in.ReadValue<GfxPointerWord>())));
      break;
    case kGfxCmd_SetAuxiliaryFlag:
      device.SetAuxiliaryFlag(in.ReadValue<int32_t>() != 0);
      break;
    case kGfxCmd_SetWireframe:
      device.SetWireframe(in.ReadValue<int32_t>() != 0);
      break;
    case kGfxCmd_SetWorldMatrix:
      device.SetWorldMatrix(in.ReadValue<Matrix4x4f>().m_Data);
      break;
    case kGfxCmd_SetViewMatrix:
      device.SetViewMatrix(in.ReadValue<Matrix4x4f>().m_Data);
      break;
    case kGfxCmd_SetProjectionMatrix:
      device.SetProjectionMatrix(in.ReadValue<Matrix4x4f>());
      break;
    case kGfxCmd_SetInverseScale:
      device.SetInverseScale(in.ReadValue<float>());
      break;
    case kGfxCmd_SetNormalizationAndBackface: {
      const auto mode = in.ReadValue<int32_t>();
      device.SetNormalizationAndBackface(mode, (in.ReadValue<int32_t>() & 0xFF) != 0);
      break;
    }
    case kGfxCmd_SetFFLighting: {
      const auto flags = in.ReadValue<uint32_t>();
      device.SetFFLighting((flags & 0xFF) != 0, ((flags >> 8) & 0xFF) != 0, in.ReadValue<int32_t>());
      break;
    }
    case kGfxCmd_SetMaterial: {
      const auto material = in.ReadValue<GfxCmdMaterial>();
      device.SetMaterial(material.ambient, material.diffuse, material.specular, material.emissive,
                         material.shininess);
      break;
    }
    case kGfxCmd_SetColor:
      device.SetColor(in.ReadValue<Values4>().values);
      break;
    case kGfxCmd_SetViewport: {
      const auto rect = in.ReadValue<GfxCmdRect>();
      device.SetViewport(rect.x, rect.y, rect.width, rect.height);
      break;
    }
    case kGfxCmd_SetScissorRect: {
      const auto rect = in.ReadValue<GfxCmdRect>();
      device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
      break;
    }
    case kGfxCmd_DisableScissor:
      device.DisableScissor();
      break;
    case kGfxCmd_SetConstantBufferInfo: {
      const auto id = in.ReadValue<int32_t>();
      device.SetConstantBufferInfo(id, in.ReadValue<int32_t>());
      break;
    }
    case kGfxCmd_DisableLights:
      device.DisableLights(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_SetLight: {
      const auto index = in.ReadValue<int32_t>();
      device.SetLight(index, in.ReadValue<VertexLightRecord>());
      break;
    }
    case kGfxCmd_SetAmbient:
      device.SetAmbient(in.ReadValue<Values4>().values);
      break;
    case kGfxCmd_EnableFog:
      device.EnableFog(in.ReadValue<FogSettings>());
      break;
    case kGfxCmd_DisableFog:
      device.DisableFog();
      break;
    case kGfxCmd_SetTexture: {
      const auto set = in.ReadValue<GfxCmdSetTexture>();
      device.SetTexture(set.shaderType, set.unit, set.samplerUnit, set.texture,
                        static_cast<TextureDimension>(set.dimension), set.mipBias);
      break;
    }
    case kGfxCmd_SetTextureParams: {
      const auto params = in.ReadValue<GfxCmdSetTextureParams>();
      device.SetTextureParams(params.texture, static_cast<TextureDimension>(params.dimension),
                              static_cast<FilterModeKind>(params.filter), params.wrapMode, params.anisoLevel,
                              params.hasMipMap != 0, params.colorSpace);
      in.Release();
      break;
    }
    case kGfxCmd_UploadTexture2D:
      UploadTexture<GfxCmdUploadTexture2D>([&](const GfxCmdUploadTexture2D& u, const uint8_t* data) {
        device.UploadTexture2D(u.texture, static_cast<TextureDimension>(u.dimension), data,
                               static_cast<int>(u.dataSize), u.width, u.height, u.format, u.mipCount,
                               u.uploadFlags, u.skipMipLevels, u.usageMode, u.colorSpace);
      });
      break;
    case kGfxCmd_UploadTextureSubData2D:
      UploadTexture<GfxCmdUploadTextureSubData2D>(
          [&](const GfxCmdUploadTextureSubData2D& u, const uint8_t* data) {
            device.UploadTextureSubData2D(u.texture, data, static_cast<int>(u.dataSize), u.mipLevel, u.x, u.y,
                                          u.width, u.height, u.format, u.colorSpace);
          });
      break;
    case kGfxCmd_UploadTextureCube:
      UploadTexture<GfxCmdUploadTextureCube>([&](const GfxCmdUploadTextureCube& u, const uint8_t* data) {
        device.UploadTextureCube(u.texture, data, static_cast<int>(u.dataSize), u.faceDataSize, u.size,
                                 u.format, u.mipCount, u.uploadFlags, u.colorSpace);
      });
      break;
    case kGfxCmd_UploadTexture3D:
      UploadTexture<GfxCmdUploadTexture3D>([&](const GfxCmdUploadTexture3D& u, const uint8_t* data) {
        device.UploadTexture3D(u.texture, data, static_cast<int>(u.dataSize), u.width, u.height, u.depth,
                               u.format, u.mipCount, u.uploadFlags);
      });
      break;
    case kGfxCmd_UploadTextureRegion:
      UploadTexture<GfxCmdUploadTextureRegion>([&](const GfxCmdUploadTextureRegion& u, const uint8_t* data) {
        device.UploadTextureRegion(u.a, u.b, u.c, u.d, data, static_cast<int>(u.dataSize), u.e);
      });
      break;
    case kGfxCmd_QueryRegionPair: {
      const auto query = in.ReadValue<GfxCmdQueryRegionPair>();
      const auto& a = query.arguments;
      const std::pair<int, int> answer = device.QueryRegionPair(a[0], a[1], a[2], a[3], a[4], a[5]);
      auto* reply = FromWord<int32_t>(query.reply);
      reply[0] = answer.first;
      reply[1] = answer.second;
      in.Release();
      SignalCompletion();
      break;
    }
    case kGfxCmd_DeleteTexture:
      device.DeleteTexture(in.ReadValue<GfxTextureId>());
      in.Release();
      break;
    case kGfxCmd_SetTextureTransform: {
      const auto transform = in.ReadValue<GfxCmdTextureTransform>();
      device.SetTextureTransform(transform.unit, static_cast<TextureDimension>(transform.dimension),
                                 transform.texGenMode, transform.identity != 0, transform.matrix);
      break;
    }
    case kGfxCmd_SetTextureName: {
      int32_t texture = 0;
      const char* name = in.ReadString(texture);
      device.SetTextureName(static_cast<GfxTextureId>(texture), name);
      break;
    }
    case kGfxCmd_CreateTextureCombiners: {
      auto* handle = FromWord<ClientTextureCombiners>(in.ReadValue<GfxPointerWord>());
      const auto create = in.ReadValue<GfxCmdCreateCombiners>();
      handle->real =
          device.CreateTextureCombiners(create.count, handle->stages, nullptr, (create.flags & 0xFF) != 0,
                                        ((create.flags >> 8) & 0xFF) != 0);
      break;
    }
    case kGfxCmd_DeleteTextureCombiners: {
      auto* handle = FromWord<ClientTextureCombiners>(in.ReadValue<GfxPointerWord>());
      device.DeleteTextureCombiners(handle->real);
      delete handle;
      break;
    }
    case kGfxCmd_SetTextureCombiners:
      SetTextureCombiners();
      break;
    case kGfxCmd_CreateGpuProgram: {
      const auto create = in.ReadValue<GfxCmdCreateGpuProgram>();
      GpuProgram* program = device.CreateGpuProgram(*FromWord<const std::string>(create.source),
                                                    *FromWord<GpuProgramCreationRecord>(create.output));
      *FromWord<GpuProgram*>(create.result) = program;
      in.Release();
      SignalCompletion();
      break;
    }
    case kGfxCmd_SetMaterialProperties:
      SetMaterialProperties();
      break;
    case kGfxCmd_SetShadersMainThread:
      SetShaders();
      break;
    case kGfxCmd_CreateShaderParameters: {
      const auto prepare = in.ReadValue<GfxCmdPrepareParams>();
      device.CreateShaderParameters(FromWord<ShaderKit::SubProgram>(prepare.subProgram), prepare.fogMode);
      SignalCompletion();
      break;
    }
    case kGfxCmd_DestroySubProgram:
      device.DestroySubProgram(FromWord<ShaderKit::SubProgram>(in.ReadValue<GfxPointerWord>()));
      break;
    case kGfxCmd_CreateRenderColorSurface: {
      ClientRenderSurface* surface = SurfaceFromWord(in.ReadValue<GfxPointerWord>());
      const auto c = in.ReadValue<GfxCmdColorSurface>();
      surface->real = device.CreateRenderColorSurface(c.texture, c.width, c.height, c.samples, c.depth,
                                                      static_cast<TextureDimension>(c.dimension), c.format,
                                                      c.createFlags);
      in.Release();
      break;
    }
    case kGfxCmd_CreateRenderDepthSurface: {
      ClientRenderSurface* surface = SurfaceFromWord(in.ReadValue<GfxPointerWord>());
      const auto d = in.ReadValue<GfxCmdDepthSurface>();
      surface->real = device.CreateRenderDepthSurface(d.texture, d.width, d.height, d.samples, d.depth,
                                                      d.depthFormat, d.createFlags);
      in.Release();
      break;
    }
    case kGfxCmd_DestroyRenderSurface: {
      ClientRenderSurface* surface = SurfaceFromWord(in.ReadValue<GfxPointerWord>());
      RenderSurfaceHandle real = surface->real;
      if (real != nullptr) device.DestroyRenderSurface(real);
      delete surface;
      in.Release();
      break;
    }
    case kGfxCmd_DiscardContents: {
      RenderSurfaceHandle real = RealSurfaceFromWord(in.ReadValue<GfxPointerWord>());
      if (real != nullptr) device.DiscardContents(real);
      in.Release();
      break;
    }
    case kGfxCmd_SetRenderTargets:
      SetRenderTargets(false);
      break;
    case kGfxCmd_SetRenderTarget:
      SetRenderTargets(true);
      break;
    case kGfxCmd_ResolveColorSurface: {
      RenderSurfaceHandle source = RealSurfaceFromWord(in.ReadValue<GfxPointerWord>());
      device.ResolveColorSurface(source, RealSurfaceFromWord(in.ReadValue<GfxPointerWord>()));
      in.Release();
      break;
    }
    case kGfxCmd_PrepareSurfacePair: {
      const auto pair = in.ReadValue<GfxCmdSurfacePair>();
      device.PrepareSurfacePair(RealSurfaceFromWord(pair.first), RealSurfaceFromWord(pair.second));
      in.Release();
      break;
    }
    case kGfxCmd_SetSurfaceFlags: {
      const auto flags = in.ReadValue<GfxCmdSurfaceFlags>();
      device.SetSurfaceFlags(RealSurfaceFromWord(flags.surface), flags.flags, flags.mask);
      in.Release();
      break;
    }
    case kGfxCmd_GrabIntoRenderTexture: {
      const auto grab = in.ReadValue<GfxCmdGrab>();
      device.GrabIntoRenderTexture(RealSurfaceFromWord(grab.surface), grab.x, grab.y, grab.width,
                                   grab.height);
      in.Release();
      break;
    }
    case kGfxCmd_HandleInvalidState: {
      auto* result = FromWord<uint8_t>(in.ReadValue<GfxPointerWord>());
      *result = device.HandleInvalidState() ? 1 : 0;
      SignalCompletion();
      break;
    }
    case kGfxCmd_ReadbackImage: {
      const auto readback = in.ReadValue<GfxCmdReadbackImage>();
      const bool done =
          device.ReadbackImage(*FromWord<ImageReference>(readback.image), readback.left, readback.bottom,
                               readback.width, readback.height, readback.destX, readback.destY);
      *FromWord<uint8_t>(readback.result) = done ? 1 : 0;
      SignalCompletion();
      break;
    }
    case kGfxCmd_SynchronizeStats: {
      Mutex::AutoLock lock(m_StatsLock);
      m_StatsSnapshot = device.GetFrameStats();
      break;
    }
    case kGfxCmd_IssuePluginEvent:
      device.IssuePluginEvent(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_SetStereoEye:
      device.SetStereoEye(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_ApplyFrameSetting:
      device.ApplyFrameSetting(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_BeginFrame:
      device.BeginFrame();
      break;
    case kGfxCmd_EndFrame:
      device.EndFrame();
      break;
    case kGfxCmd_PresentFrame: {
      const auto present = in.ReadValue<GfxCmdPresent>();
      if (present.hasRecord != 0) {
        device.PresentFrameWithSurfaces(in.GetReadPiece(kGfxPresentRecordSize));
      } else {
        device.PresentFrame();
      }
      in.Release();
      if (present.signal != 0) m_Present.Signal();
      m_LastPresentedFrame.store(present.presentCount, std::memory_order_release);
      break;
    }
    case kGfxCmd_FinishRendering:
      device.FinishRendering();
      in.Release();
      SignalCompletion();
      break;
    case kGfxCmd_InsertCPUFence:
      in.Release();
      m_Fences.Pass();
      break;
    case kGfxCmd_ImmediateVertex: {
      const auto v = in.ReadValue<Vector3>();
      device.ImmediateVertex(v.x, v.y, v.z);
      break;
    }
    case kGfxCmd_ImmediateNormal: {
      const auto v = in.ReadValue<Vector3>();
      device.ImmediateNormal(v.x, v.y, v.z);
      break;
    }
    case kGfxCmd_ImmediateColor: {
      const auto c = in.ReadValue<Color4>();
      device.ImmediateColor(c.r, c.g, c.b, c.a);
      break;
    }
    case kGfxCmd_ImmediateTexCoordAll: {
      const auto v = in.ReadValue<Vector3>();
      device.ImmediateTexCoordAll(v.x, v.y, v.z);
      break;
    }
    case kGfxCmd_ImmediateTexCoord: {
      const auto unit = in.ReadValue<int32_t>();
      const auto v = in.ReadValue<Vector3>();
      device.ImmediateTexCoord(unit, v.x, v.y, v.z);
      break;
    }
    case kGfxCmd_ImmediateBegin:
      device.ImmediateBegin(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_ImmediateEnd:
      device.ImmediateEnd();
      in.Release();
      break;
    case kGfxCmd_CaptureScreenshot: {
      const auto shot = in.ReadValue<GfxCmdScreenshot>();
      const bool captured = device.CaptureScreenshot(shot.left, shot.bottom, shot.width, shot.height,
                                                     FromWord<uint8_t>(shot.pixels));
      *FromWord<uint8_t>(shot.result) = captured ? 1 : 0;
      in.Release();
      SignalCompletion();
      break;
    }
    case kGfxCmd_SetDeviceHint:
      device.SetDeviceHint(in.ReadValue<int32_t>());
      in.Release();
      SignalCompletion();
      break;
    case kGfxCmd_ResetFrameStats:
      device.ResetFrameStats();
      break;
    case kGfxCmd_BeginFrameStats:
      device.BeginFrameStats();
      break;
    case kGfxCmd_EndFrameStats:
      device.EndFrameStats();
      break;
    case kGfxCmd_SaveFrameStats:
      device.SaveFrameStats();
      break;
    case kGfxCmd_RestoreFrameStats:
      device.RestoreFrameStats();
      break;
    case kGfxCmd_Quit:
      m_Quit = true;
      in.Release();
      SignalCompletion();
      break;
    case kGfxCmd_VBO_Create:
      *FromWord<VBO*>(in.ReadValue<GfxPointerWord>()) = device.CreateVBO();
      in.Release();
      break;
    case kGfxCmd_VBO_Delete: {
      auto* cell = FromWord<VBO*>(in.ReadValue<GfxPointerWord>());
      device.DeleteVBO(*cell);
      delete cell;
      break;
    }
    case kGfxCmd_VBO_UpdateVertexData: {
      VBO* buffer = BufferFromWord(in.ReadValue<GfxPointerWord>());
      auto data = in.ReadValue<VertexBufferData>();
      if (data.buffer != nullptr)
        data.buffer = static_cast<const uint8_t*>(in.ReadDataPayload(static_cast<uint32_t>(data.bufferSize)));
      buffer->UpdateVertexData(data);
      in.Release();
      break;
    }
    case kGfxCmd_VBO_UpdateIndexData: {
      VBO* buffer = BufferFromWord(in.ReadValue<GfxPointerWord>());
      IndexBufferData data;
      data.count = in.ReadValue<uint32_t>();
      data.flags = in.ReadValue<uint32_t>();
      data.indices = static_cast<const uint16_t*>(in.ReadDataPayload(data.count * sizeof(uint16_t)));
      if (data.count == 0) data.indices = nullptr;
      buffer->UpdateIndexData(data);
      in.Release();
      break;
    }
    case kGfxCmd_VBO_Draw: {
      const auto draw = in.ReadValue<GfxCmdDrawVBO>();
      BufferFromWord(draw.cell)->DrawVBO(draw.channels, draw.firstIndexByte, draw.indexCount,
                                         static_cast<PrimitiveKind>(draw.topology), draw.firstVertex,
                                         draw.vertexCount);
      in.Release();
      break;
    }
    case kGfxCmd_VBO_DrawCustomIndexed: {
      const auto draw = in.ReadValue<GfxCmdDrawCustomIndexed>();
      const uint8_t* indices = ReadStreamedIntoScratch(draw.indexCount * sizeof(uint16_t));
      BufferFromWord(draw.cell)->DrawCustomIndexed(
          draw.channels, indices, draw.indexCount, static_cast<PrimitiveKind>(draw.topology),
          draw.vertexRangeBegin, draw.vertexRangeEnd, draw.drawVertexCount);
      break;
    }
    case kGfxCmd_VBO_Recreate:
      BufferFromWord(in.ReadValue<GfxPointerWord>())->Recreate();
      break;
    case kGfxCmd_VBO_MapVertexStream:
      UpdateVertexStream();
      break;
    case kGfxCmd_VBO_SetMappedChannel: {
      const auto setting = in.ReadValue<GfxCmdBufferSetting>();
      BufferFromWord(setting.cell)->SetVertexStreamMode(static_cast<uint32_t>(setting.index), setting.value);
      break;
    }
    case kGfxCmd_VBO_SetHideFlag: {
      const auto setting = in.ReadValue<GfxCmdBufferSetting>();
      BufferFromWord(setting.cell)->SetIndicesDynamic(setting.index != 0);
      break;
    }
    case kGfxCmd_VBO_UseColorData:
      BufferFromWord(in.ReadValue<GfxPointerWord>())->SendClientCommand();
      break;
    case kGfxCmd_DynVBO_Chunk:
      CopyDynamicChunk();
      break;
    case kGfxCmd_DynVBO_DrawChunk:
      device.GetDynamicVBO().DrawChunk(in.ReadValue<VertexChannelBindings>());
      in.Release();
      break;
    case kGfxCmd_BeginSkinning:
      device.BeginSkinning(in.ReadValue<int32_t>());
      break;
    case kGfxCmd_SkinMesh: {
      // The device maps the buffer for the job's output and runs it on the job scheduler; a buffer that
      // cannot be mapped leaves the job unrun (its temporary block is freed all the same).
      const auto skin = in.ReadValue<GfxCmdSkinMesh>();
      in.Release();
      device.SkinMesh(skin.job, BufferFromWord(skin.cell));
      break;
    }
    case kGfxCmd_EndSkinning:
      device.EndSkinning();
      break;
    case kGfxCmd_BeginStaticBatching: {
      const auto begin = in.ReadValue<GfxCmdBeginStaticBatching>();
      device.BeginStaticBatching(begin.channels, static_cast<PrimitiveKind>(begin.topology));
      break;
    }
    case kGfxCmd_StaticBatchMesh: {
      const auto mesh = in.ReadValue<GfxCmdStaticBatchMesh>();
      in.Release();
      device.StaticBatchMesh(mesh.firstVertex, mesh.vertexCount, mesh.indices, mesh.firstIndexByte,
                             mesh.indexCount);
      break;
    }
    case kGfxCmd_EndStaticBatching: {
      const auto end = in.ReadValue<GfxCmdEndStaticBatching>();
      in.Release();
      device.EndStaticBatching(*BufferFromWord(end.cell), end.matrix, end.transformType, end.sourceChannels);
      break;
    }
    case kGfxCmd_BeginDynamicBatching: {
      const auto begin = in.ReadValue<GfxCmdBeginDynamicBatching>();
      device.BeginDynamicBatching(begin.channels, begin.availableChannels, begin.maxVertices,
                                  begin.maxIndices, static_cast<PrimitiveKind>(begin.topology));
      break;
    }
    case kGfxCmd_DynamicBatchMesh: {
      const auto mesh = in.ReadValue<GfxCmdDynamicBatchMesh>();
      in.Release();
      device.DynamicBatchMesh(mesh.matrix, mesh.vertices, mesh.firstVertex, mesh.vertexCount, mesh.indices,
                              mesh.firstIndexByte, mesh.indexCount);
      break;
    }
    case kGfxCmd_DynamicBatchSprite: {
      const auto sprite = in.ReadValue<GfxCmdDynamicBatchSprite>();
      in.Release();
      device.DynamicBatchSprite(&sprite.matrix, sprite.sprite);
      break;
    }
    case kGfxCmd_EndDynamicBatching:
      device.EndDynamicBatching(in.ReadValue<uint32_t>());
      in.Release();
      break;
    case kGfxCmd_AddBatchingStats: {
      const auto stats = in.ReadValue<GfxCmdBatchingStats>();
      in.Release();
      device.AddBatchingStats(stats.triangles, stats.vertices, stats.calls);
      break;
    }
    case kGfxCmd_DeleteGPUSkinningInfo:
      device.DeleteGPUSkinningInfo(FromWord<GPUSkinningInfo>(in.ReadValue<GfxPointerWord>()));
      break;
    case kGfxCmd_SkinOnGPU: {
      const auto skin = in.ReadValue<GfxCmdSkinOnGPU>();
      const bool last = in.ReadByte() != 0;
      auto* info = FromWord<GPUSkinningInfo>(skin.info);
      info->SetDestinationVBO(skin.cell != 0 ? BufferFromWord(skin.cell) : nullptr);
      device.SkinOnGPU(info, last);
      break;
    }
    case kGfxCmd_UpdateSkinSourceData: {
      const auto source = in.ReadValue<GfxCmdSkinSourceData>();
      const bool dirty = in.ReadByte() != 0;
      device.UpdateSkinSourceData(FromWord<GPUSkinningInfo>(source.info),
                                  FromWord<const void>(source.vertices),
                                  FromWord<const void>(source.influences), dirty);
      break;
    }
    case kGfxCmd_UpdateSkinBonePoses: {
      const auto bones = in.ReadValue<GfxCmdSkinBonePoses>();
      const auto* poses = static_cast<const Matrix4x4f*>(
          in.ReadDataPayload(static_cast<uint32_t>(bones.count) * sizeof(Matrix4x4f)));
      device.UpdateSkinBonePoses(FromWord<GPUSkinningInfo>(bones.info), bones.count,
                                 bones.count > 0 ? poses : nullptr);
      in.Release();
      break;
    }
    case kGfxCmd_DisplayList_Call: {
      // From the main queue the client took the reference the end of the list gives back; a call recorded
      // in a list is replayed many times, each replay with a reference of its own.
      auto* list = FromWord<ThreadedDisplayList>(in.ReadValue<GfxPointerWord>());
      if (m_CallDepth > 0) list->AddRef();
      list->ReadPatchValues(in);
      PushDisplayList(*list);
      break;
    }
    case kGfxCmd_DisplayList_End:
      PopDisplayList();
      break;
    case kGfxCmd_ReleaseThreadOwnership:
      // The client is done with the context: the worker takes it back.
      device.AcquireThreadOwnership();
      in.Release();
      SignalCompletion();
      break;
    case kGfxCmd_AcquireThreadOwnership:
      device.ReleaseThreadOwnership();
      in.Release();
      SignalCompletion();
      break;
    default:
      StopAfterUnknownCommand(command);
      break;
  }
}
