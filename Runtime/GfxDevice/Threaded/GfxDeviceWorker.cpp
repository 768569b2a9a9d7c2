#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxClientObjects.h"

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

}  // namespace

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainQueue) : m_Reader(mainQueue) {}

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
    // Nothing after an unknown command can be parsed: consume words and give the space back until the
    // owner shuts down (its quit command, written after the request, wakes this read).
    if (m_ShutdownRequested.load(std::memory_order_acquire)) return;
    m_Reader.ReadValue<uint32_t>();
    m_Reader.Release();
  }
}

void GfxDeviceWorker::Shutdown(GfxCommandWriter& writer) {
  m_ShutdownRequested.store(true, std::memory_order_release);
  writer.WriteCommand(kGfxCmd_Quit);
  writer.Submit();
  if (m_Thread == nullptr) {
    if (!HasStopped()) RunCommand();
    return;
  }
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

void GfxDeviceWorker::StopAfterUnknownCommand(GfxCommandId command) {
  ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", command, m_LastCommand));
  m_Stopped.store(true, std::memory_order_release);
  m_Fences.Abandon();
  // A client already blocked on a signal was waiting for this worker: one post ends each such wait, and
  // later waits see the stop and don't block.
  m_Completion.Signal();
  m_Present.Signal();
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
      const auto* state = FromWord<const ClientDeviceBlendState>(in.ReadValue<GfxPointerWord>());
      device.SetBlendState(state->real, in.ReadValue<float>());
      break;
    }
    case kGfxCmd_SetDepthState:
      device.SetDepthState(FromWord<const ClientDeviceDepthState>(in.ReadValue<GfxPointerWord>())->real);
      break;
    case kGfxCmd_SetStencilState: {
      const auto* state = FromWord<const ClientDeviceStencilState>(in.ReadValue<GfxPointerWord>());
      device.SetStencilState(state->real, in.ReadValue<int32_t>());
      break;
    }
    case kGfxCmd_SetRasterState:
      device.SetRasterState(FromWord<const ClientDeviceRasterState>(in.ReadValue<GfxPointerWord>())->real);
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
      struct Material {
        float ambient[4], diffuse[4], specular[4], emissive[4], shininess;
      };
      const auto material = in.ReadValue<Material>();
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
    case kGfxCmd_UploadTexture2D: {
      const auto upload = in.ReadValue<GfxCmdUploadTexture2D>();
      const auto* data = static_cast<const uint8_t*>(in.ReadDataPayload(upload.dataSize));
      device.UploadTexture2D(upload.texture, static_cast<TextureDimension>(upload.dimension), data,
                             static_cast<int>(upload.dataSize), upload.width, upload.height, upload.format,
                             upload.mipCount, upload.uploadFlags, upload.skipMipLevels, upload.usageMode,
                             upload.colorSpace);
      in.Release();
      break;
    }
    case kGfxCmd_DeleteTexture:
      device.DeleteTexture(in.ReadValue<GfxTextureId>());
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
