#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"
#include "Runtime/Shaders/ShaderKit/PassState.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace {

using GfxStream::ToWord;

constexpr int kClientLightCount = 8;
constexpr uint32_t kWorldDirty = 1;
constexpr uint32_t kViewDirty = 2;
constexpr uint32_t kProjectionDirty = 4;
constexpr uint32_t kAllTransformsDirty = 7;
// Tex-gen modes that read vertex positions, and those that read normals.
constexpr uint32_t kTexGenPositionModes = (1u << 2) | (1u << 3);
constexpr uint32_t kTexGenNormalModes = (1u << 1) | (1u << 4) | (1u << 5);
// A GLSL program holds both stages: it marks the vertex and fragment kinds active.
constexpr int kVertexKind = 1;
constexpr int kFragmentKind = 2;

// Far beyond any skeleton; keeps the pose block's byte count within 32 bits.
constexpr int kMaxSkinBonePoses = 65536;

bool IsGLFamily(int renderer) {
  return renderer == 0 || renderer == 8 || renderer == 10 || renderer == 11;
}

}  // namespace

GfxDeviceClient::GfxDeviceClient(GfxThreadableDevice& real, bool threaded, uint32_t queueSize)
    : m_Real(real), m_Threaded(threaded), m_Serialize(threaded) {
  m_Renderer = real.GetRenderer();
  m_UsesOpenGLClipSpace = real.UsesOpenGLClipSpace();
  m_BackBufferDepthFormat = real.GetBackBufferDepthFormat();
  for (Matrix4x4f* matrix :
       {&m_World, &m_View, &m_Projection, &m_DeviceProjection, &m_ViewProjection, &m_WorldView})
    matrix->SetIdentity();
  if (threaded) m_MainQueue.Create(ThreadedStreamBuffer::kModeThreaded, queueSize);
  m_RecordQueue.Create(ThreadedStreamBuffer::kModeGrowable, 0);
  m_Writer.SetQueue(&m_MainQueue);
  m_MainWriter.SetQueue(&m_MainQueue);
  m_Worker = std::make_unique<GfxDeviceWorker>(&m_MainQueue);
  if (threaded) m_DynamicVBO = std::make_unique<ThreadedDynamicVBO>(*this);

  m_BackBufferColorRecord.reset(MakeSurface(0, 0, 0, true));
  m_BackBufferDepthRecord.reset(MakeSurface(0, 0, 0, false));
  for (ClientRenderSurface* record : {m_BackBufferColorRecord.get(), m_BackBufferDepthRecord.get()}) {
    record->backBuffer = true;
    record->real = record->colorSurface ? real.GetBackBufferColorSurface() : real.GetBackBufferDepthSurface();
    if (record->real != nullptr) {
      record->width = record->real->width;
      record->height = record->real->height;
    }
  }
  SetBackBufferColorSurface(m_BackBufferColorRecord.get());
  SetBackBufferDepthSurface(m_BackBufferDepthRecord.get());
  m_Worker->Start(&real, threaded);
}

namespace {

// Installed before the worker starts, which then takes the render thread over.
GfxThreadableDevice& MakeExecutingDevice(GfxThreadableDevice& real) {
  SetRealGfxDevice(&real);
  return real;
}

}  // namespace

GfxDeviceClient::GfxDeviceClient(std::unique_ptr<GfxThreadableDevice> real, bool threaded, uint32_t queueSize)
    : GfxDeviceClient(MakeExecutingDevice(*real), threaded, queueSize) {
  m_OwnedReal = std::move(real);
}

GfxDeviceClient::~GfxDeviceClient() {
  if (m_Threaded) m_Worker->Shutdown(m_MainWriter);
  // The worker frees client objects only for the commands it read; what is left is the client's.
  if (m_OwnedReal == nullptr) return;
  // The worker gave the context back to this thread: the device is destroyed where it renders.
  SetRealGfxDevice(nullptr);
  m_OwnedReal.reset();
}

void GfxDeviceClient::SubmitAndWait() {
  Submit();
  if (m_RecordingDepth == 0) m_Worker->WaitForCompletion();
}

void GfxDeviceClient::SubmitMainAndWait() {
  m_MainWriter.Submit();
  m_Worker->WaitForCompletion();
}

bool GfxDeviceClient::RefuseInRecording() {
  if (m_RecordingDepth == 0) return false;
  m_Recording.notRecordable = true;
  ErrorString("A call that returns data cannot be recorded into a display list");
  return true;
}

void GfxDeviceClient::NotePatch(std::vector<GfxValuePatch>& list, int nameId, int status, const float* source,
                                const void* where) {
  if (m_RecordingDepth == 0) return;
  // Values of the call's own sheet are fixed in the recording; the others are looked up at each replay.
  if (status == ShaderKit::kFoundInGlobalSheet || status == ShaderKit::kFoundBuiltin)
    list.push_back({nameId, source, RecordOffset(where)});
  else if (status == ShaderKit::kNotFound)
    list.push_back({nameId, nullptr, RecordOffset(where)});
}

void GfxDeviceClient::PutLookedUpValue(int nameId, const ShaderKit::PropertySheet* properties, bool vector,
                                       float* where) {
  int status = ShaderKit::kNotFound;
  const float* value = vector
                           ? ShaderKit::PropertySheet::LookupWithGlobalFallbackB(properties, nameId, status)
                           : ShaderKit::PropertySheet::LookupWithGlobalFallbackA(properties, nameId, status);
  std::memcpy(where, value, (vector ? 4 : 1) * sizeof(float));
  NotePatch(vector ? m_Recording.patches.vectors : m_Recording.patches.floats, nameId, status, value, where);
}

// --- Display lists ---

bool GfxDeviceClient::BeginRecording() {
  if (m_RecordingDepth != 0) {
    ErrorString("A display list is already being recorded");
    return false;
  }
  m_RecordingDepth = 1;
  m_IsRecording = true;
  std::copy(std::begin(m_ActiveKinds), std::end(m_ActiveKinds), m_Recording.activeKinds);
  m_Recording.shadersSet = false;
  m_Writer.SetQueue(&m_RecordQueue);
  m_Serialize = true;
  return true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList*& list) {
  list = nullptr;
  if (m_RecordingDepth == 0) return false;
  m_Writer.WriteCommand(kGfxCmd_DisplayList_End);
  auto* recorded =
      new ThreadedDisplayList(m_RecordQueue.GetBuffer(), m_RecordQueue.GetAllocatedSize(), m_Recording);
  const bool replayable = !m_Recording.notRecordable;
  m_Recording = GfxRecordingState();
  m_RecordQueue.ResetReadAndWrite();
  m_RecordingDepth = 0;
  m_IsRecording = false;
  m_Serialize = m_Threaded && m_OwnershipDepth == 0;
  m_Writer.SetQueue(&m_MainQueue);
  // The recorded calls take effect now, once, whether or not the list can be kept.
  CallDisplayList(*recorded);
  if (!replayable) {
    recorded->Release();
    return false;
  }
  list = recorded;
  return true;
}

void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list) {
  if (m_Serialize) {
    // On the main queue the worker gives this reference back at the list's end; a recording that calls the
    // list keeps it for as long as the recording lives (the worker takes its own for each replay).
    list.AddRef();
    if (m_RecordingDepth != 0) m_Recording.calledLists.push_back(&list);
    Write(kGfxCmd_DisplayList_Call, ToWord(&list));
    list.WritePatchValues(m_Writer);
  } else if (m_Threaded) {
    // The worker thread is parked on the main queue while this thread holds the context.
    ErrorString("A display list cannot be called while the client holds the device");
    return;
  } else {
    list.RefreshInPlace();
    m_Worker->CallDisplayList(list);
  }
  if (list.GetFogPosition() == GfxRecordingState::kFogDisabled)
    m_FogParams.mode = kFogDisabled;
  else if (const void* fog = list.RefreshFog())
    std::memcpy(&m_FogParams, fog, sizeof(FogSettings));
  if (list.SetsShaders())
    std::copy(list.GetActiveKinds(), list.GetActiveKinds() + GfxRecordingState::kKinds, ActiveKinds());
}

void GfxDeviceClient::RecordSetBlendState(const BlendStateObject* state, int alphaRefProperty,
                                          const ShaderKit::PropertySheet* properties) {
  float alphaRef = 0.0f;
  float* where = &alphaRef;
  if (m_Serialize) {
    Write(kGfxCmd_SetBlendState, ToWord(state));
    where = static_cast<float*>(m_Writer.GetWritePiece(sizeof(float)));
  }
  PutLookedUpValue(alphaRefProperty, properties, false, where);
  if (!m_Serialize) m_Real.SetBlendState(RealStateOf(state), alphaRef);
}

void GfxDeviceClient::RecordSetMaterial(const int colorProperties[4], int shininessProperty,
                                        const ShaderKit::PropertySheet* properties) {
  GfxCmdMaterial local{};
  GfxCmdMaterial* material = &local;
  if (m_Serialize) {
    m_Writer.WriteCommand(kGfxCmd_SetMaterial);
    material = static_cast<GfxCmdMaterial*>(m_Writer.GetWritePiece(sizeof(GfxCmdMaterial)));
  }
  float* colors[4] = {material->ambient, material->diffuse, material->specular, material->emissive};
  for (int i = 0; i < 4; ++i)
    PutLookedUpValue(colorProperties[i], properties, true, colors[i]);
  PutLookedUpValue(shininessProperty, properties, false, &material->shininess);
  if (!m_Serialize)
    m_Real.SetMaterial(local.ambient, local.diffuse, local.specular, local.emissive, local.shininess);
}

void GfxDeviceClient::RecordSetColor(int colorProperty, const ShaderKit::PropertySheet* properties) {
  float local[4] = {};
  float* color = local;
  if (m_Serialize) {
    m_Writer.WriteCommand(kGfxCmd_SetColor);
    color = static_cast<float*>(m_Writer.GetWritePiece(4 * sizeof(float)));
  }
  PutLookedUpValue(colorProperty, properties, true, color);
  if (!m_Serialize) m_Real.SetColor(local);
}

void GfxDeviceClient::RecordEnableFog(int fogMode, const int valueProperties[4],
                                      const ShaderKit::PropertySheet* properties) {
  FogSettings local;
  FogSettings* fog = &local;
  if (m_Serialize) {
    m_Writer.WriteCommand(kGfxCmd_EnableFog);
    fog = static_cast<FogSettings*>(m_Writer.GetWritePiece(sizeof(FogSettings)));
    if (m_RecordingDepth != 0) m_Recording.fogPosition = static_cast<int32_t>(RecordOffset(fog));
  }
  fog->mode = fogMode;
  PutLookedUpValue(valueProperties[0], properties, true, fog->color);
  PutLookedUpValue(valueProperties[1], properties, false, &fog->density);
  PutLookedUpValue(valueProperties[2], properties, false, &fog->start);
  PutLookedUpValue(valueProperties[3], properties, false, &fog->end);
  m_FogParams = *fog;
  if (!m_Serialize) m_Real.EnableFog(local);
}

template <class Call>
auto GfxDeviceClient::WithRealDevice(Call call) {
  struct Ownership {
    GfxDeviceClient& client;
    explicit Ownership(GfxDeviceClient& c) : client(c) { client.AcquireThreadOwnership(); }
    ~Ownership() { client.ReleaseThreadOwnership(); }
  } ownership(*this);
  return call(m_Real);
}

// --- State ---

void GfxDeviceClient::InvalidateState() {
  m_World.SetIdentity();
  m_View.SetIdentity();
  m_Projection.SetIdentity();
  m_DeviceProjection.SetIdentity();
  m_ViewProjection.SetIdentity();
  m_WorldView.SetIdentity();
  m_TransformDirty = kAllTransformsDirty;
  m_FogParams.mode = -1;
  std::fill(std::begin(m_FogParams.color), std::end(m_FogParams.color), -1.0f);
  m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
  if (m_Serialize)
    Write(kGfxCmd_InvalidateState);
  else
    m_Real.InvalidateState();
}

void GfxDeviceClient::SetDeviceSetting(int value) {
  m_DeviceSetting = value;
  if (m_Serialize)
    Write(kGfxCmd_SetDeviceSetting, int32_t{value});
  else
    m_Real.SetDeviceSetting(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) {
  SetActiveContent(clearFlags);
  if (!m_Serialize) {
    m_Real.Clear(clearFlags, color, depth, stencil);
    return;
  }
  Write(kGfxCmd_Clear, GfxCmdClear{clearFlags, {color[0], color[1], color[2], color[3]}, depth, stencil});
  Submit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable) {
  if (enable == m_InvertProjection) return;
  GfxDevice::SetInvertProjectionMatrix(enable);
  if (m_Serialize)
    Write(kGfxCmd_SetInvertProjectionMatrix, int32_t{enable});
  else
    m_Real.SetInvertProjectionMatrix(enable);
}

template <class Map, class Create>
auto* GfxDeviceClient::CreateState(Map& map, const typename Map::key_type& desc, GfxCommandId command,
                                   Create create) {
  auto found = map.find(desc);
  if (found != map.end()) return found->second.get();
  auto& state = map[desc];
  state = std::make_unique<typename Map::mapped_type::element_type>();
  state->desc = desc;
  if (m_Serialize) {
    Write(command, ToWord(state.get()));
    Submit();
  } else {
    state->real = create(desc);
  }
  return state.get();
}

const BlendStateObject* GfxDeviceClient::CreateBlendState(const BlendStateDesc& desc) {
  return CreateState(m_BlendStates, desc, kGfxCmd_CreateBlendState,
                     [this](const BlendStateDesc& d) { return m_Real.CreateBlendState(d); });
}

const DepthStateObject* GfxDeviceClient::CreateDepthState(const DepthStateDesc& desc) {
  return CreateState(m_DepthStates, desc, kGfxCmd_CreateDepthState,
                     [this](const DepthStateDesc& d) { return m_Real.CreateDepthState(d); });
}

const StencilStateObject* GfxDeviceClient::CreateStencilState(const StencilStateDesc& desc) {
  return CreateState(m_StencilStates, desc, kGfxCmd_CreateStencilState,
                     [this](const StencilStateDesc& d) { return m_Real.CreateStencilState(d); });
}

const RasterStateObject* GfxDeviceClient::CreateRasterState(const RasterStateDesc& desc) {
  return CreateState(m_RasterStates, desc, kGfxCmd_CreateRasterState,
                     [this](const RasterStateDesc& d) { return m_Real.CreateRasterState(d); });
}

void GfxDeviceClient::SetBlendState(const BlendStateObject* state, float alphaRef) {
  if (m_Serialize)
    Write(kGfxCmd_SetBlendState, ToWord(state), alphaRef);
  else
    m_Real.SetBlendState(RealStateOf(state), alphaRef);
}

void GfxDeviceClient::SetRasterState(const RasterStateObject* state) {
  if (m_Serialize)
    Write(kGfxCmd_SetRasterState, ToWord(state));
  else
    m_Real.SetRasterState(RealStateOf(state));
}

void GfxDeviceClient::SetDepthState(const DepthStateObject* state) {
  if (m_Serialize)
    Write(kGfxCmd_SetDepthState, ToWord(state));
  else
    m_Real.SetDepthState(RealStateOf(state));
}

void GfxDeviceClient::SetStencilState(const StencilStateObject* state, int stencilRef) {
  if (m_Serialize)
    Write(kGfxCmd_SetStencilState, ToWord(state), int32_t{stencilRef});
  else
    m_Real.SetStencilState(RealStateOf(state), stencilRef);
}

void GfxDeviceClient::SetAuxiliaryFlag(bool enable) {
  m_AuxiliaryFlag = enable;
  if (m_Serialize)
    Write(kGfxCmd_SetAuxiliaryFlag, int32_t{enable});
  else
    m_Real.SetAuxiliaryFlag(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable) {
  if (m_Serialize)
    Write(kGfxCmd_SetUserBackfaceMode, int32_t{enable});
  else
    m_Real.SetUserBackfaceMode(enable);
}

void GfxDeviceClient::SetWireframe(bool wire) {
  m_Wireframe = wire;
  if (m_Serialize)
    Write(kGfxCmd_SetWireframe, int32_t{wire});
  else
    m_Real.SetWireframe(wire);
}

// --- Transforms and fixed-function state ---

void GfxDeviceClient::UpdateViewProjection() {
  m_ViewProjection = m_DeviceProjection;
  m_ViewProjection *= m_View;
}

void GfxDeviceClient::SetWorldMatrix(const float matrix[16]) {
  m_TransformDirty |= kWorldDirty;
  std::copy(matrix, matrix + 16, m_World.m_Data);
  if (m_Serialize)
    Write(kGfxCmd_SetWorldMatrix, m_World);
  else
    m_Real.SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const float matrix[16]) {
  m_TransformDirty |= kWorldDirty | kViewDirty;
  std::copy(matrix, matrix + 16, m_View.m_Data);
  UpdateViewProjection();
  m_World.SetIdentity();
  if (m_Serialize)
    Write(kGfxCmd_SetViewMatrix, m_View);
  else
    m_Real.SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix) {
  m_TransformDirty |= kProjectionDirty;
  m_Projection = matrix;
  m_DeviceProjection = matrix;
  CalculateDeviceProjectionMatrix(m_DeviceProjection, m_UsesOpenGLClipSpace, m_InvertProjection);
  UpdateViewProjection();
  if (m_Serialize)
    Write(kGfxCmd_SetProjectionMatrix, matrix);
  else
    m_Real.SetProjectionMatrix(matrix);
}

void GfxDeviceClient::GetWorldViewMatrix(Matrix4x4f& out) {
  if ((m_TransformDirty & (kWorldDirty | kViewDirty)) != 0) {
    m_WorldView = m_View;
    m_WorldView *= m_World;
    m_TransformDirty &= ~(kWorldDirty | kViewDirty);
  }
  out = m_WorldView;
}

void GfxDeviceClient::SetInverseScale(float scale) {
  GfxDevice::SetInverseScale(scale);
  if (m_Serialize)
    Write(kGfxCmd_SetInverseScale, scale);
  else
    m_Real.SetInverseScale(scale);
}

void GfxDeviceClient::SetNormalizationAndBackface(int normalizationMode, bool mirrored) {
  if (m_Serialize)
    Write(kGfxCmd_SetNormalizationAndBackface, int32_t{normalizationMode}, int32_t{mirrored});
  else
    m_Real.SetNormalizationAndBackface(normalizationMode, mirrored);
}

void GfxDeviceClient::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) {
  if (m_Serialize)
    Write(kGfxCmd_SetFFLighting, uint32_t{on} + 256u * uint32_t{separateSpecular},
          int32_t{colorMaterialMode});
  else
    m_Real.SetFFLighting(on, separateSpecular, colorMaterialMode);
}

void GfxDeviceClient::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess) {
  if (!m_Serialize) {
    m_Real.SetMaterial(ambient, diffuse, specular, emissive, shininess);
    return;
  }
  GfxCmdMaterial material{};
  std::copy(ambient, ambient + 4, material.ambient);
  std::copy(diffuse, diffuse + 4, material.diffuse);
  std::copy(specular, specular + 4, material.specular);
  std::copy(emissive, emissive + 4, material.emissive);
  material.shininess = shininess;
  Write(kGfxCmd_SetMaterial, material);
}

void GfxDeviceClient::SetColor(const float color[4]) {
  if (m_Serialize)
    Write(kGfxCmd_SetColor, std::array<float, 4>{color[0], color[1], color[2], color[3]});
  else
    m_Real.SetColor(color);
}

void GfxDeviceClient::SetViewport(int x, int y, int width, int height) {
  m_Viewport[0] = x;
  m_Viewport[1] = y;
  m_Viewport[2] = width;
  m_Viewport[3] = height;
  if (m_Serialize)
    Write(kGfxCmd_SetViewport, GfxCmdRect{x, y, width, height});
  else
    m_Real.SetViewport(x, y, width, height);
}

void GfxDeviceClient::GetViewport(int out[4]) const {
  std::copy(std::begin(m_Viewport), std::end(m_Viewport), out);
}

void GfxDeviceClient::SetScissorRect(int x, int y, int width, int height) {
  m_ScissorState = 1;
  m_Scissor[0] = x;
  m_Scissor[1] = y;
  m_Scissor[2] = width;
  m_Scissor[3] = height;
  if (m_Serialize)
    Write(kGfxCmd_SetScissorRect, GfxCmdRect{x, y, width, height});
  else
    m_Real.SetScissorRect(x, y, width, height);
}

void GfxDeviceClient::DisableScissor() {
  m_ScissorState = 0;
  if (m_Serialize)
    Write(kGfxCmd_DisableScissor);
  else
    m_Real.DisableScissor();
}

void GfxDeviceClient::GetScissorRect(int out[4]) const {
  std::copy(std::begin(m_Scissor), std::end(m_Scissor), out);
}

void GfxDeviceClient::SetConstantBufferInfo(int id, int size) {
  if (m_Serialize)
    Write(kGfxCmd_SetConstantBufferInfo, int32_t{id}, int32_t{size});
  else
    m_Real.SetConstantBufferInfo(id, size);
}

void GfxDeviceClient::DisableLights(int startLight) {
  for (int light = std::max(startLight, 0); light < kClientLightCount; ++light)
    m_Lights[light] = VertexLightRecord{};
  if (m_Serialize)
    Write(kGfxCmd_DisableLights, int32_t{startLight});
  else
    m_Real.DisableLights(startLight);
}

void GfxDeviceClient::SetLight(int light, const VertexLightRecord& data) {
  if (light < 0 || light >= kClientLightCount) return;
  m_Lights[light] = data;
  if (m_Serialize)
    Write(kGfxCmd_SetLight, int32_t{light}, data);
  else
    m_Real.SetLight(light, data);
}

void GfxDeviceClient::SetAmbient(const float ambient[4]) {
  if (m_Serialize)
    Write(kGfxCmd_SetAmbient, std::array<float, 4>{ambient[0], ambient[1], ambient[2], ambient[3]});
  else
    m_Real.SetAmbient(ambient);
}

void GfxDeviceClient::EnableFog(const FogSettings& fog) {
  m_FogParams = fog;
  if (!m_Serialize) {
    m_Real.EnableFog(fog);
    return;
  }
  m_Writer.WriteCommand(kGfxCmd_EnableFog);
  void* record = m_Writer.GetWritePiece(sizeof(FogSettings));
  std::memcpy(record, &fog, sizeof(FogSettings));
  if (m_RecordingDepth != 0) m_Recording.fogPosition = static_cast<int32_t>(RecordOffset(record));
}

void GfxDeviceClient::DisableFog() {
  m_FogParams.mode = kFogDisabled;
  if (m_RecordingDepth != 0) m_Recording.fogPosition = GfxRecordingState::kFogDisabled;
  if (m_Serialize)
    Write(kGfxCmd_DisableFog);
  else
    m_Real.DisableFog();
}

// --- Texture combiners and textures ---

void GfxDeviceClient::SetTexGenMasks(int unit, int texGenMode) {
  if (unit < 0 || unit >= 32) return;
  const uint32_t bit = 1u << unit;
  const uint32_t mode = 1u << texGenMode;
  m_TexGenPositionUnits = (m_TexGenPositionUnits & ~bit) | ((mode & kTexGenPositionModes) != 0 ? bit : 0);
  m_TexGenNormalUnits = (m_TexGenNormalUnits & ~bit) | ((mode & kTexGenNormalModes) != 0 ? bit : 0);
}

TextureCombinersHandle* GfxDeviceClient::CreateTextureCombiners(int count,
                                                                const ShaderKit::ParserTextureStage* stages,
                                                                const ShaderKit::PropertySheet* properties,
                                                                bool flagA, bool flagB) {
  if (count < 0 || count > GetDeviceCaps().maxTexCoords) return nullptr;
  for (int stage = 0; stage < count; ++stage) {
    if (!m_Real.IsCombineModeSupported(stages[stage].colorCombiner) ||
        !m_Real.IsCombineModeSupported(stages[stage].alphaCombiner))
      return nullptr;
  }
  auto* handle = new ClientTextureCombiners();
  handle->stageCopy.assign(stages, stages + count);
  handle->stageCount = count;
  handle->stages = handle->stageCopy.data();
  if (m_Serialize) {
    MarkNotRecordable();
    Write(kGfxCmd_CreateTextureCombiners, ToWord(handle),
          GfxCmdCreateCombiners{count, int32_t{flagA} + 256 * int32_t{flagB}});
  } else {
    handle->real = m_Real.CreateTextureCombiners(count, handle->stages, properties, flagA, flagB);
  }
  return handle;
}

void GfxDeviceClient::DeleteTextureCombiners(TextureCombinersHandle*& handle) {
  if (handle == nullptr) return;
  auto* client = static_cast<ClientTextureCombiners*>(handle);
  handle = nullptr;
  if (m_Serialize) {
    // The worker deletes the real pass and then the client's record: a later command may still name it.
    Write(kGfxCmd_DeleteTextureCombiners, ToWord(client));
    return;
  }
  m_Real.DeleteTextureCombiners(client->real);
  delete client;
}

void GfxDeviceClient::SetTextureCombiners(TextureCombinersHandle* handle,
                                          const ShaderKit::PropertySheet* properties) {
  auto* client = static_cast<ClientTextureCombiners*>(handle);
  const int count = client != nullptr ? client->stageCount : 0;
  std::vector<TexEnvData> stages(static_cast<size_t>(count));
  std::vector<std::array<float, 4>> colors(static_cast<size_t>(count));
  for (int stage = 0; stage < count; ++stage) {
    const ShaderKit::ParserTextureStage& parsed = client->stages[stage];
    ShaderKit::GetStageTexEnv(parsed.textureID, properties)
        .GetBinding(parsed.matrixID, properties, stages[stage]);
    ShaderKit::ResolveColor(parsed.constantColor, properties, colors[stage].data());
    SetTexGenMasks(stage, stages[stage].GetTexGen());
  }
  const uint32_t unused = count >= 32 ? 0u : ~((1u << count) - 1u);
  m_TexGenPositionUnits &= ~unused;
  m_TexGenNormalUnits &= ~unused;
  if (!m_Serialize) {
    m_Real.SetTextureCombiners(client != nullptr ? client->real : nullptr, properties);
    return;
  }
  Write(kGfxCmd_SetTextureCombiners, ToWord(client));
  for (int stage = 0; stage < count; ++stage) {
    void* binding = m_Writer.GetWritePiece(sizeof(TexEnvData));
    std::memcpy(binding, &stages[stage], sizeof(TexEnvData));
    if (m_RecordingDepth != 0) RecordTextureBinding(client->stages[stage], properties, binding);
  }
  for (int stage = 0; stage < count; ++stage) {
    auto* color = static_cast<float*>(m_Writer.GetWritePiece(sizeof(colors[stage])));
    const int property = client->stages[stage].constantColor.colorPropertyID;
    if (property != ShaderKit::ValueRef::kLiteral)
      PutLookedUpValue(property, properties, true, color);
    else
      std::memcpy(color, colors[stage].data(), sizeof(colors[stage]));
  }
  Submit();
}

void GfxDeviceClient::RecordTextureBinding(const ShaderKit::ParserTextureStage& stage,
                                           const ShaderKit::PropertySheet* properties, const void* binding) {
  constexpr int kAnyDimension = static_cast<int>(TextureDimension::Any);
  int status = ShaderKit::kNotFound;
  ShaderKit::PropertySheet::LookupTexEnvWithGlobalFallback(properties, stage.textureID, kAnyDimension,
                                                           status);
  if (status == ShaderKit::kNotFound) {
    // Nothing names the texture: a replay could not find it either.
    m_Recording.notRecordable = true;
  } else if (status != ShaderKit::kFoundInSheet) {
    m_Recording.patches.textures.push_back({stage.textureID, -1, kAnyDimension, RecordOffset(binding),
                                            GfxTexturePatch::kTexture | GfxTexturePatch::kMatrix});
  }
}

void GfxDeviceClient::SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture,
                                 TextureDimension dimension, float mipBias) {
  if (m_Serialize)
    Write(kGfxCmd_SetTexture,
          GfxCmdSetTexture{shaderType, unit, samplerUnit, texture, static_cast<int32_t>(dimension), mipBias});
  else
    m_Real.SetTexture(shaderType, unit, samplerUnit, texture, dimension, mipBias);
}

void GfxDeviceClient::SetTextureParams(GfxTextureId texture, TextureDimension dimension,
                                       FilterModeKind filter, int wrapMode, int anisoLevel, bool hasMipMap,
                                       int colorSpace) {
  if (!m_Serialize) {
    m_Real.SetTextureParams(texture, dimension, filter, wrapMode, anisoLevel, hasMipMap, colorSpace);
    return;
  }
  Write(kGfxCmd_SetTextureParams, GfxCmdSetTextureParams{texture,
                                                         static_cast<int32_t>(dimension),
                                                         static_cast<int32_t>(filter),
                                                         wrapMode,
                                                         anisoLevel,
                                                         uint8_t{hasMipMap},
                                                         {},
                                                         colorSpace});
  Submit();
}

void GfxDeviceClient::SetTextureTransform(int unit, TextureDimension dimension, int texGenMode, bool identity,
                                          const float matrix[16]) {
  SetTexGenMasks(unit, texGenMode);
  if (!m_Serialize) {
    m_Real.SetTextureTransform(unit, dimension, texGenMode, identity, matrix);
    return;
  }
  GfxCmdTextureTransform transform{unit, static_cast<int32_t>(dimension), texGenMode, uint8_t{identity}, {},
                                   {}};
  std::copy(matrix, matrix + 16, transform.matrix);
  Write(kGfxCmd_SetTextureTransform, transform);
}

void GfxDeviceClient::SetTextureName(GfxTextureId texture, const char* name) {
  if (!m_Serialize) {
    m_Real.SetTextureName(texture, name);
    return;
  }
  m_Writer.WriteCommand(kGfxCmd_SetTextureName);
  m_Writer.WriteString(static_cast<int32_t>(texture), name != nullptr ? name : "");
}

void GfxDeviceClient::SetMaterialProperties(const MaterialPropertyBlock& block) {
  if (!m_Serialize) {
    m_Real.SetMaterialProperties(block);
    return;
  }
  // The block travels by value: the caller refills its own for the next draw at once.
  const auto records = static_cast<uint32_t>(block.records.size());
  const auto values = static_cast<uint32_t>(block.values.size());
  Write(kGfxCmd_SetMaterialProperties, records, values);
  m_Writer.WriteDataPayload(block.records.data(), records * sizeof(MaterialPropertyBlock::Record));
  m_Writer.WriteDataPayload(block.values.data(), values * sizeof(uint32_t));
}

// --- Programs ---

GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, GpuProgramCreationRecord& output) {
  if (!m_Threaded) return m_Real.CreateGpuProgram(source, output);
  GpuProgram* result = nullptr;
  m_MainWriter.WriteCommand(kGfxCmd_CreateGpuProgram);
  m_MainWriter.WriteValue(GfxCmdCreateGpuProgram{ToWord(&source), ToWord(&output), ToWord(&result)});
  SubmitMainAndWait();
  return result;
}

void GfxDeviceClient::SetShadersMainThread(const ShaderKit::SubProgram* const subPrograms[6],
                                           const ShaderKit::PropertySheet* properties) {
  const int fogMode = std::max(m_FogParams.mode, 0);
  const int fogIndex = (m_Serialize || IsGLFamily(m_Real.GetRenderer())) ? fogMode : 0;
  GfxCmdSetShaders shaders{};
  std::vector<uint8_t> buffers[GfxCmdSetShaders::kKinds];
  ShaderKit::GpuParamPatchRecorder recorders[GfxCmdSetShaders::kKinds];
  const bool recording = m_RecordingDepth != 0;
  bool* activeKinds = ActiveKinds();
  std::fill(activeKinds, activeKinds + GfxCmdSetShaders::kKinds, false);
  for (int kind = 0; kind < GfxCmdSetShaders::kKinds; ++kind) {
    auto* subProgram = const_cast<ShaderKit::SubProgram*>(subPrograms[kind]);
    if (subProgram == nullptr) continue;
    GpuParamTable* params = nullptr;
    if (m_Threaded) {
      // Fog variants are made by the device that compiles: ask the worker and wait for its answer.
      m_MainWriter.WriteCommand(kGfxCmd_CreateShaderParameters);
      m_MainWriter.WriteValue(GfxCmdPrepareParams{ToWord(subProgram), fogIndex});
      SubmitMainAndWait();
      params = subProgram->GetParams(fogIndex) != nullptr ? subProgram->GetParams(fogIndex)
                                                          : subProgram->GetParams(0);
    } else {
      params = m_Real.CreateShaderParameters(subProgram, fogIndex);
    }
    GpuProgram* program = subProgram->GetGpuProgram();
    shaders.programs[kind] = ToWord(program);
    shaders.params[kind] = ToWord(params);
    if (program != nullptr) {
      if (program->GetKind() == GpuProgram::kKindGLSL) {
        activeKinds[kVertexKind] = activeKinds[kFragmentKind] = true;
      } else if (program->GetKind() >= 0 && program->GetKind() < GfxCmdSetShaders::kKinds) {
        activeKinds[program->GetKind()] = true;
      }
    }
    if (params == nullptr) continue;
    params->Prepare();
    buffers[kind].resize(static_cast<size_t>(std::max(params->GetValueBufferSize(), 0)));
    ShaderKit::PrepareGpuParamValues(*params, properties, buffers[kind].data(),
                                     recording ? &recorders[kind] : nullptr);
    shaders.bufferSizes[kind] = static_cast<int32_t>(buffers[kind].size());
  }
  if (m_Serialize) {
    Write(kGfxCmd_SetShadersMainThread, shaders);
    for (int kind = 0; kind < GfxCmdSetShaders::kKinds; ++kind) {
      if (buffers[kind].empty()) continue;
      const void* piece =
          m_Writer.WriteBytes(buffers[kind].data(), static_cast<uint32_t>(buffers[kind].size()));
      if (recording) RecordParamPatches(recorders[kind], RecordOffset(piece));
    }
    if (recording) m_Recording.shadersSet = true;
    return;
  }
  GpuProgram* programs[GfxCmdSetShaders::kKinds];
  const GpuParamTable* params[GfxCmdSetShaders::kKinds];
  const uint8_t* values[GfxCmdSetShaders::kKinds];
  for (int kind = 0; kind < GfxCmdSetShaders::kKinds; ++kind) {
    programs[kind] = GfxStream::FromWord<GpuProgram>(shaders.programs[kind]);
    params[kind] = GfxStream::FromWord<const GpuParamTable>(shaders.params[kind]);
    values[kind] = buffers[kind].empty() ? nullptr : buffers[kind].data();
  }
  m_Real.SetShadersThreadable(nullptr, programs, params, values);
}

void GfxDeviceClient::RecordParamPatches(const ShaderKit::GpuParamPatchRecorder& recorder, uint32_t base) {
  GfxDisplayListPatches& patches = m_Recording.patches;
  auto append = [base](std::vector<GfxValuePatch>& list, const auto& recorded) {
    for (const auto& patch : recorded)
      list.push_back({patch.nameId, patch.source, base + static_cast<uint32_t>(patch.offset)});
  };
  append(patches.floats, recorder.floats);
  append(patches.vectors, recorder.vectors);
  append(patches.matrices, recorder.matrices);
  append(patches.buffers, recorder.buffers);
  for (const auto& texture : recorder.textures)
    patches.textures.push_back({texture.nameId, -1, texture.dimension,
                                base + static_cast<uint32_t>(texture.offset), GfxTexturePatch::kTexture});
  if (recorder.missingTexture) m_Recording.notRecordable = true;
}

bool GfxDeviceClient::IsShaderActive(int shaderType) const {
  return shaderType >= 0 && shaderType < GfxCmdSetShaders::kKinds && ActiveKinds()[shaderType];
}

void GfxDeviceClient::DestroySubProgram(ShaderKit::SubProgram* subProgram) {
  if (m_Serialize)
    Write(kGfxCmd_DestroySubProgram, ToWord(subProgram));
  else
    m_Real.DestroySubProgram(subProgram);
}

// --- Vertex buffers and skinning ---

VBO* GfxDeviceClient::CreateVBO() {
  auto* vbo = new ThreadedVBO(*this);
  LinkVBO(*vbo);
  return vbo;
}

void GfxDeviceClient::DeleteVBO(VBO* vbo) {
  // The buffer unlinks itself from the client's list.
  delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO() {
  // While this thread holds the device, chunks go straight into the real device's buffer.
  if (m_DynamicVBO != nullptr && m_Serialize) return *m_DynamicVBO;
  return m_Real.GetDynamicVBO();
}

namespace {

ThreadedVBO* ClientBufferOf(VBO* vbo) {
  return static_cast<ThreadedVBO*>(vbo);
}

GfxPointerWord CellWordOf(VBO* vbo) {
  return vbo != nullptr ? ClientBufferOf(vbo)->GetCellWord() : 0;
}

VBO* RealBufferOf(VBO* vbo) {
  return vbo != nullptr ? ClientBufferOf(vbo)->GetRealBuffer() : nullptr;
}

}  // namespace

void GfxDeviceClient::MirrorWorldMatrix(const float matrix[16]) {
  m_TransformDirty |= kWorldDirty;
  std::copy(matrix, matrix + 16, m_World.m_Data);
}

// --- CPU skinning and batching ---
// Threaded, the worker runs these on the real device with its own buffers; the caller's vertex, index and
// bone data are read there by address, so they stay valid for the frame (as meshes keep them). Recordings
// cannot keep those addresses for later replays.

void GfxDeviceClient::BeginSkinning(int maxSkinCount) {
  if (m_Serialize) {
    MarkNotRecordable();
    Write(kGfxCmd_BeginSkinning, int32_t{maxSkinCount});
  }
  // Jobs that come with their own output run here, in this group.
  GfxDevice::BeginSkinning(maxSkinCount);
}

bool GfxDeviceClient::SkinMesh(const SkinMeshJob& job, VBO* target) {
  if (!m_Serialize) return GfxDevice::SkinMesh(job, RealBufferOf(target));
  if (job.destination != nullptr) return GfxDevice::SkinMesh(job, nullptr);
  if (target == nullptr) {
    // Nowhere to write: the job is refused like one whose buffer cannot be mapped.
    SkinMeshJob refused = job;
    ReleaseSkinJob(refused);
    return false;
  }
  Write(kGfxCmd_SkinMesh, GfxCmdSkinMesh{job, CellWordOf(target)});
  Submit();
  return true;
}

void GfxDeviceClient::EndSkinning() {
  if (m_Serialize) Write(kGfxCmd_EndSkinning);
  GfxDevice::EndSkinning();
}

void GfxDeviceClient::BeginStaticBatching(const VertexChannelBindings& channels, PrimitiveKind topology) {
  m_StaticBatchMeshes = 0;
  if (!m_Serialize) {
    m_Real.BeginStaticBatching(channels, topology);
    return;
  }
  MarkNotRecordable();
  Write(kGfxCmd_BeginStaticBatching, GfxCmdBeginStaticBatching{channels, static_cast<int32_t>(topology)});
}

int GfxDeviceClient::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount,
                                     const IndexBufferData& indices, int firstIndexByte, int indexCount) {
  if (!m_Serialize)
    return m_Real.StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
  Write(kGfxCmd_StaticBatchMesh,
        GfxCmdStaticBatchMesh{firstVertex, vertexCount, indices, firstIndexByte, indexCount});
  return ++m_StaticBatchMeshes;
}

void GfxDeviceClient::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, uint32_t transformType,
                                        int sourceChannels) {
  MirrorWorldMatrix(matrix.m_Data);
  BeforeDrawCall(false);
  if (!m_Serialize) {
    m_Real.EndStaticBatching(*RealBufferOf(&vbo), matrix, transformType, sourceChannels);
    return;
  }
  Write(kGfxCmd_EndStaticBatching,
        GfxCmdEndStaticBatching{CellWordOf(&vbo), matrix, transformType, sourceChannels});
  Submit();
}

void GfxDeviceClient::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t availableChannels,
                                           uint32_t maxVertices, uint32_t maxIndices,
                                           PrimitiveKind topology) {
  if (!m_Serialize) {
    m_Real.BeginDynamicBatching(channels, availableChannels, maxVertices, maxIndices, topology);
    return;
  }
  MarkNotRecordable();
  Write(kGfxCmd_BeginDynamicBatching, GfxCmdBeginDynamicBatching{channels, availableChannels, maxVertices,
                                                                 maxIndices, static_cast<int32_t>(topology)});
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                       uint32_t firstVertex, uint32_t vertexCount,
                                       const IndexBufferData& indices, int firstIndexByte, int indexCount) {
  if (!m_Serialize) {
    m_Real.DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    return;
  }
  Write(kGfxCmd_DynamicBatchMesh, GfxCmdDynamicBatchMesh{matrix, vertices, firstVertex, vertexCount, indices,
                                                         firstIndexByte, indexCount});
  Submit();
}

int GfxDeviceClient::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchData& sprite) {
  if (!m_Serialize) return m_Real.DynamicBatchSprite(matrix, sprite);
  GfxCmdDynamicBatchSprite payload{};
  if (matrix != nullptr)
    payload.matrix = *matrix;
  else
    payload.matrix.SetIdentity();
  payload.sprite = sprite;
  Write(kGfxCmd_DynamicBatchSprite, payload);
  Submit();
  // Whether the sprite fits the chunk is known only to the worker: the caller is told what it asked for.
  return std::max(sprite.vertexCount, 0);
}

void GfxDeviceClient::EndDynamicBatching(uint32_t transformType) {
  Matrix4x4f identity;
  identity.SetIdentity();
  MirrorWorldMatrix(identity.m_Data);
  BeforeDrawCall(false);
  if (!m_Serialize) {
    m_Real.EndDynamicBatching(transformType);
    return;
  }
  Write(kGfxCmd_EndDynamicBatching, transformType);
  Submit();
}

void GfxDeviceClient::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls) {
  if (!m_Serialize) {
    m_Real.AddBatchingStats(batchedTris, batchedVerts, batchedCalls);
    return;
  }
  Write(kGfxCmd_AddBatchingStats, GfxCmdBatchingStats{batchedTris, batchedVerts, batchedCalls});
}

// --- GPU skinning ---
// The real skinning state is made on this thread (it touches no device object until it skins) and lives
// on the worker from then on; the client hands out a wrapper around it.

GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo() {
  GPUSkinningInfo* real = m_Real.CreateGPUSkinningInfo();
  return real != nullptr ? new ClientGPUSkinningInfo(*real) : nullptr;
}

namespace {

GPUSkinningInfo& RealSkinningOf(GPUSkinningInfo* info) {
  return static_cast<ClientGPUSkinningInfo*>(info)->GetReal();
}

}  // namespace

void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info) {
  if (info == nullptr) return;
  if (m_Serialize) {
    MarkNotRecordable();
    Write(kGfxCmd_DeleteGPUSkinningInfo, ToWord(&RealSkinningOf(info)));
    Submit();
  } else {
    m_Real.DeleteGPUSkinningInfo(&RealSkinningOf(info));
  }
  delete info;
}

void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) {
  if (info == nullptr) return;
  GPUSkinningInfo& real = RealSkinningOf(info);
  if (!m_Serialize) {
    real.SetDestinationVBO(RealBufferOf(info->GetDestinationVBO()));
    m_Real.SkinOnGPU(&real, lastThisFrame);
    return;
  }
  MarkNotRecordable();
  Write(kGfxCmd_SkinOnGPU, GfxCmdSkinOnGPU{ToWord(&real), CellWordOf(info->GetDestinationVBO())});
  m_Writer.WriteByte(lastThisFrame ? 1 : 0);
  Submit();
}

void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices,
                                           const void* influences, bool dirty) {
  if (info == nullptr) return;
  if (!m_Serialize) {
    m_Real.UpdateSkinSourceData(&RealSkinningOf(info), vertices, influences, dirty);
    return;
  }
  if (RefuseInRecording()) return;
  Write(kGfxCmd_UpdateSkinSourceData,
        GfxCmdSkinSourceData{ToWord(&RealSkinningOf(info)), ToWord(vertices), ToWord(influences)});
  m_Writer.WriteByte(dirty ? 1 : 0);
  Submit();
  // The caller may reuse its data as soon as this returns: wait until the worker has read it.
  WaitOnCPUFence(InsertCPUFence());
}

void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) {
  if (info == nullptr) return;
  if (!m_Serialize) {
    m_Real.UpdateSkinBonePoses(&RealSkinningOf(info), boneCount, poses);
    return;
  }
  MarkNotRecordable();
  const int32_t count = poses != nullptr ? std::clamp(boneCount, 0, kMaxSkinBonePoses) : 0;
  Write(kGfxCmd_UpdateSkinBonePoses, GfxCmdSkinBonePoses{ToWord(&RealSkinningOf(info)), count});
  m_Writer.WriteDataPayload(poses, static_cast<uint32_t>(count) * sizeof(Matrix4x4f));
  Submit();
}

// --- Render surfaces ---

ClientRenderSurface* GfxDeviceClient::MakeSurface(GfxTextureId texture, int width, int height, bool color) {
  auto* surface = new ClientRenderSurface();
  surface->textureID = texture;
  surface->width = width;
  surface->height = height;
  surface->samples = 1;
  surface->colorSurface = color;
  return surface;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(GfxTextureId texture, int width, int height,
                                                              int samples, int depth,
                                                              TextureDimension dimension, int format,
                                                              uint32_t createFlags) {
  ClientRenderSurface* surface = MakeSurface(texture, width, height, true);
  if (m_Serialize) {
    Write(kGfxCmd_CreateRenderColorSurface, ToWord(surface),
          GfxCmdColorSurface{texture, width, height, samples, depth, static_cast<int32_t>(dimension), format,
                             createFlags});
  } else {
    surface->real = m_Real.CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format,
                                                    createFlags);
  }
  return surface;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(GfxTextureId texture, int width, int height,
                                                              int samples, int depth, int depthFormat,
                                                              uint32_t createFlags) {
  ClientRenderSurface* surface = MakeSurface(texture, width, height, false);
  surface->depthFormat = depthFormat;
  if (m_Serialize) {
    Write(kGfxCmd_CreateRenderDepthSurface, ToWord(surface),
          GfxCmdDepthSurface{texture, width, height, samples, depth, depthFormat, createFlags});
  } else {
    surface->real =
        m_Real.CreateRenderDepthSurface(texture, width, height, samples, depth, depthFormat, createFlags);
  }
  return surface;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface) {
  if (surface == nullptr) return;
  auto* client = static_cast<ClientRenderSurface*>(surface);
  surface = nullptr;
  for (RenderSurfaceHandle& active : m_ActiveColors)
    if (active == client) active = nullptr;
  if (m_ActiveDepth == client) m_ActiveDepth = nullptr;
  if (m_Serialize) {
    Write(kGfxCmd_DestroyRenderSurface, ToWord(client));
    return;
  }
  if (client->real != nullptr) m_Real.DestroyRenderSurface(client->real);
  delete client;
}

void GfxDeviceClient::SetActiveContent(uint32_t clearFlags) {
  auto mark = [](RenderSurfaceHandle surface) {
    if (surface != nullptr) static_cast<ClientRenderSurface*>(surface)->content = kSurfaceContentCleared;
  };
  if ((clearFlags & kClearColor) != 0)
    for (RenderSurfaceHandle surface : m_ActiveColors)
      mark(surface);
  if ((clearFlags & (kClearDepth | kClearStencil)) != 0) mark(m_ActiveDepth);
}

void GfxDeviceClient::KeepPreviousTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth) {
  for (int index = 0; index < GfxCmdRenderTargets::kMaxColors; ++index) {
    auto* previous = static_cast<ClientRenderSurface*>(m_ActiveColors[index]);
    if (previous == nullptr || previous->content == kSurfaceContentNone) continue;
    const RenderSurfaceHandle next = index < count ? colors[index] : nullptr;
    if (next != nullptr && next->textureID == previous->textureID) continue;
    previous->content = kSurfaceContentKept;
  }
  auto* previousDepth = static_cast<ClientRenderSurface*>(m_ActiveDepth);
  if (previousDepth != nullptr && previousDepth != depth && previousDepth->content != kSurfaceContentNone)
    previousDepth->content = kSurfaceContentKept;
}

void GfxDeviceClient::StoreActiveTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth) {
  for (int index = 0; index < GfxCmdRenderTargets::kMaxColors; ++index)
    m_ActiveColors[index] = index < count ? colors[index] : nullptr;
  m_ActiveDepth = depth;
  const RenderSurfaceHandle first = m_ActiveColors[0];
  if (first != nullptr && !first->backBuffer && depth != nullptr &&
      (depth->width != first->width || depth->height != first->height))
    ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

GfxCmdRenderTargets GfxDeviceClient::TargetsPayload(int count, RenderSurfaceHandle* colors,
                                                    RenderSurfaceHandle depth, int mipLevel,
                                                    int cubeFace) const {
  GfxCmdRenderTargets targets{};
  for (int index = 0; index < std::min(count, GfxCmdRenderTargets::kMaxColors); ++index)
    targets.colors[index] = ToWord(colors[index]);
  targets.depth = ToWord(depth);
  targets.count = count;
  targets.mipLevel = mipLevel;
  targets.cubeFace = cubeFace;
  return targets;
}

void GfxDeviceClient::ForwardRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                           int mipLevel, int cubeFace, const int* extra) {
  RenderSurfaceHandle realColors[GfxCmdRenderTargets::kMaxColors] = {};
  const int bound = std::min(count, GfxCmdRenderTargets::kMaxColors);
  for (int index = 0; index < bound; ++index) {
    realColors[index] = RealSurfaceOf(colors[index]);
    if (realColors[index] == nullptr) realColors[index] = m_Real.GetBackBufferColorSurface();
  }
  RenderSurfaceHandle realDepth = RealSurfaceOf(depth);
  if (realDepth == nullptr) realDepth = m_Real.GetBackBufferDepthSurface();
  if (extra != nullptr)
    m_Real.SetRenderTarget(bound, realColors, realDepth, mipLevel, cubeFace, *extra);
  else
    m_Real.SetRenderTargets(bound, realColors, realDepth, mipLevel, cubeFace);
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, int cubeFace) {
  KeepPreviousTargets(count, colors, depth);
  StoreActiveTargets(count, colors, depth);
  if (!m_Serialize) {
    ForwardRenderTargets(count, colors, depth, mipLevel, cubeFace, nullptr);
    return;
  }
  Write(kGfxCmd_SetRenderTargets, TargetsPayload(count, colors, depth, mipLevel, cubeFace));
  Submit();
}

void GfxDeviceClient::SetRenderTarget(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      int mipLevel, int cubeFace, int extra) {
  KeepPreviousTargets(count, colors, depth);
  StoreActiveTargets(count, colors, depth);
  if (!m_Serialize) {
    ForwardRenderTargets(count, colors, depth, mipLevel, cubeFace, &extra);
    return;
  }
  Write(kGfxCmd_SetRenderTarget, TargetsPayload(count, colors, depth, mipLevel, cubeFace), int32_t{extra});
  Submit();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) {
  if (m_Serialize)
    Write(kGfxCmd_ResolveColorSurface, ToWord(source), ToWord(destination));
  else
    m_Real.ResolveColorSurface(RealSurfaceOf(source), RealSurfaceOf(destination));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface) {
  if (surface == nullptr) return;
  static_cast<ClientRenderSurface*>(surface)->content = kSurfaceContentNone;
  if (m_Serialize) {
    Write(kGfxCmd_DiscardContents, ToWord(surface));
    return;
  }
  RenderSurfaceHandle real = RealSurfaceOf(surface);
  if (real != nullptr) m_Real.DiscardContents(real);
}

void GfxDeviceClient::ResetActiveSurfaceFlags() {
  for (RenderSurfaceHandle surface : m_ActiveColors)
    ResetSurfaceFlag(surface);
  ResetSurfaceFlag(m_ActiveDepth);
}

void GfxDeviceClient::ResetSurfaceFlag(RenderSurfaceHandle surface) {
  if (surface != nullptr) static_cast<ClientRenderSurface*>(surface)->content = kSurfaceContentNone;
}

void GfxDeviceClient::PrepareSurfacePair(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  if (m_Serialize)
    Write(kGfxCmd_PrepareSurfacePair, GfxCmdSurfacePair{ToWord(color), ToWord(depth)});
  else
    m_Real.PrepareSurfacePair(RealSurfaceOf(color), RealSurfaceOf(depth));
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t mask) {
  if (m_Serialize)
    Write(kGfxCmd_SetSurfaceFlags, GfxCmdSurfaceFlags{ToWord(surface), flags, mask});
  else
    m_Real.SetSurfaceFlags(RealSurfaceOf(surface), flags, mask);
}

// --- Textures ---

GfxNativeHandle GfxDeviceClient::GetNativeTextureForID(GfxTextureId texture) {
  return WithRealDevice([&](GfxThreadableDevice& real) { return real.GetNativeTextureForID(texture); });
}

void GfxDeviceClient::RegisterNativeTexture(GfxTextureId texture, GfxNativeHandle native) {
  WithRealDevice([&](GfxThreadableDevice& real) { real.RegisterNativeTexture(texture, native); });
}

void* GfxDeviceClient::GetNativeGfxDevice() {
  return WithRealDevice([](GfxThreadableDevice& real) { return real.GetNativeGfxDevice(); });
}

void* GfxDeviceClient::GetNativeTexturePointer(GfxTextureId texture) {
  return WithRealDevice([&](GfxThreadableDevice& real) { return real.GetNativeTexturePointer(texture); });
}

GfxNativeHandle GfxDeviceClient::GetNativeTextureID(GfxTextureId texture) {
  return WithRealDevice([&](GfxThreadableDevice& real) { return real.GetNativeTextureID(texture); });
}

void GfxDeviceClient::UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data,
                                      int dataSize, int width, int height, int format, int mipCount,
                                      uint32_t uploadFlags, int skipMipLevels, int usageMode,
                                      int colorSpace) {
  if (!m_Serialize) {
    m_Real.UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags,
                           skipMipLevels, usageMode, colorSpace);
    return;
  }
  const auto size = static_cast<uint32_t>(std::max(dataSize, 0));
  MarkNotRecordable();
  Write(kGfxCmd_UploadTexture2D,
        GfxCmdUploadTexture2D{texture, static_cast<int32_t>(dimension), size, width, height, format, mipCount,
                              uploadFlags, skipMipLevels, usageMode, colorSpace});
  m_Writer.WriteDataPayload(data, size);
}

void GfxDeviceClient::UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize,
                                             int mipLevel, int x, int y, int width, int height, int format,
                                             int colorSpace) {
  if (!m_Serialize) {
    m_Real.UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    return;
  }
  const auto size = static_cast<uint32_t>(std::max(dataSize, 0));
  MarkNotRecordable();
  Write(kGfxCmd_UploadTextureSubData2D,
        GfxCmdUploadTextureSubData2D{texture, size, mipLevel, x, y, width, height, format, colorSpace});
  m_Writer.WriteDataPayload(data, size);
}

void GfxDeviceClient::UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize,
                                        int faceDataSize, int size, int format, int mipCount,
                                        uint32_t uploadFlags, int colorSpace) {
  if (!m_Serialize) {
    m_Real.UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                             colorSpace);
    return;
  }
  const auto bytes = static_cast<uint32_t>(std::max(dataSize, 0));
  MarkNotRecordable();
  Write(kGfxCmd_UploadTextureCube, GfxCmdUploadTextureCube{texture, bytes, faceDataSize, size, format,
                                                           mipCount, uploadFlags, colorSpace});
  m_Writer.WriteDataPayload(data, bytes);
}

void GfxDeviceClient::UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width,
                                      int height, int depth, int format, int mipCount, uint32_t uploadFlags) {
  if (!m_Serialize) {
    m_Real.UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    return;
  }
  const auto size = static_cast<uint32_t>(std::max(dataSize, 0));
  MarkNotRecordable();
  Write(kGfxCmd_UploadTexture3D,
        GfxCmdUploadTexture3D{texture, size, width, height, depth, format, mipCount, uploadFlags});
  m_Writer.WriteDataPayload(data, size);
}

void GfxDeviceClient::DeleteTexture(GfxTextureId texture) {
  if (m_Serialize)
    Write(kGfxCmd_DeleteTexture, texture);
  else
    m_Real.DeleteTexture(texture);
}

std::pair<int, int> GfxDeviceClient::QueryRegionPair(int a, int b, int c, int d, int e, int f) {
  if (!m_Serialize) return m_Real.QueryRegionPair(a, b, c, d, e, f);
  if (RefuseInRecording()) return {1, 1};
  int32_t reply[2] = {1, 1};
  Write(kGfxCmd_QueryRegionPair, GfxCmdQueryRegionPair{{a, b, c, d, e, f}, ToWord(reply)});
  SubmitAndWait();
  return {reply[0], reply[1]};
}

void GfxDeviceClient::UploadTextureRegion(int a, int b, int c, int d, const void* data, int dataSize, int e) {
  if (!m_Serialize) {
    m_Real.UploadTextureRegion(a, b, c, d, data, dataSize, e);
    return;
  }
  const uint32_t size = data != nullptr ? static_cast<uint32_t>(std::max(dataSize, 0)) : 0;
  MarkNotRecordable();
  Write(kGfxCmd_UploadTextureRegion, GfxCmdUploadTextureRegion{a, b, c, d, size, e});
  if (size != 0) m_Writer.WriteDataPayload(data, size);
}

// --- Frames and synchronisation ---

void GfxDeviceClient::BeginFrame() {
  m_InsideFrame = true;
  if (!m_Serialize) {
    m_Real.BeginFrame();
    return;
  }
  if (m_PresentPending) {
    m_Worker->WaitForPresent();
    m_PresentPending = false;
  }
  Write(kGfxCmd_BeginFrame);
}

void GfxDeviceClient::EndFrame() {
  if (!m_InsideFrame) return;
  m_InsideFrame = false;
  if (m_Serialize)
    Write(kGfxCmd_EndFrame);
  else
    m_Real.EndFrame();
}

void GfxDeviceClient::PresentFrameWithSurfaces(const void* record) {
  m_BackBufferColorRecord->content = kSurfaceContentNone;
  m_BackBufferDepthRecord->content = kSurfaceContentNone;
  if (!m_Serialize) {
    if (record != nullptr)
      m_Real.PresentFrameWithSurfaces(record);
    else
      m_Real.PresentFrame();
    return;
  }
  const bool wasPending = m_PresentPending;
  m_PresentPending = true;
  ++m_PresentCount;
  Write(kGfxCmd_PresentFrame,
        GfxCmdPresent{uint8_t{!wasPending}, uint8_t{record != nullptr}, {}, m_PresentCount});
  if (record != nullptr)
    std::memcpy(m_Writer.GetWritePiece(kGfxPresentRecordSize), record, kGfxPresentRecordSize);
  Submit();
}

bool GfxDeviceClient::HandleInvalidState() {
  if (IsValidState()) return true;
  const bool wasInFrame = m_InsideFrame;
  EndFrame();
  const bool recovered = WithRealDevice([](GfxThreadableDevice& real) { return real.HandleInvalidState(); });
  if (recovered && wasInFrame) BeginFrame();
  return recovered;
}

void GfxDeviceClient::FinishRendering() {
  if (!m_Serialize) {
    m_Real.FinishRendering();
    return;
  }
  Write(kGfxCmd_FinishRendering);
  SubmitAndWait();
}

uint32_t GfxDeviceClient::InsertCPUFence() {
  return m_Threaded ? m_Worker->GetFences().Insert(m_MainWriter) : 0;
}

uint32_t GfxDeviceClient::GetNextCPUFence() {
  return m_Threaded ? m_Worker->GetFences().GetNext() : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence) {
  if (m_Threaded) m_Worker->GetFences().Wait(fence);
}

void GfxDeviceClient::AcquireThreadOwnership() {
  if (!m_Threaded || m_OwnershipDepth++ != 0) return;
  m_MainWriter.WriteCommand(kGfxCmd_AcquireThreadOwnership);
  SubmitMainAndWait();
  m_Real.AcquireThreadOwnership();
  SetRenderThread();
  m_Serialize = false;
}

void GfxDeviceClient::ReleaseThreadOwnership() {
  if (!m_Threaded || --m_OwnershipDepth > 0) return;
  m_OwnershipDepth = 0;
  m_Real.ReleaseThreadOwnership();
  m_Serialize = true;
  m_MainWriter.WriteCommand(kGfxCmd_ReleaseThreadOwnership);
  SubmitMainAndWait();
}

// --- Immediate mode ---

void GfxDeviceClient::ImmediateVertex(float x, float y, float z) {
  if (!m_Serialize) {
    m_Real.ImmediateVertex(x, y, z);
    return;
  }
  Write(kGfxCmd_ImmediateVertex, std::array<float, 3>{x, y, z});
  Submit();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z) {
  if (m_Serialize)
    Write(kGfxCmd_ImmediateNormal, std::array<float, 3>{x, y, z});
  else
    m_Real.ImmediateNormal(x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a) {
  if (m_Serialize)
    Write(kGfxCmd_ImmediateColor, std::array<float, 4>{r, g, b, a});
  else
    m_Real.ImmediateColor(r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z) {
  if (m_Serialize)
    Write(kGfxCmd_ImmediateTexCoordAll, std::array<float, 3>{x, y, z});
  else
    m_Real.ImmediateTexCoordAll(x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z) {
  if (m_Serialize)
    Write(kGfxCmd_ImmediateTexCoord, int32_t{unit}, std::array<float, 3>{x, y, z});
  else
    m_Real.ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceClient::ImmediateBegin(int primitive) {
  if (!m_Serialize) {
    m_Real.ImmediateBegin(primitive);
    return;
  }
  Write(kGfxCmd_ImmediateBegin, int32_t{primitive});
  Submit();
}

void GfxDeviceClient::ImmediateEnd() {
  BeforeDrawCall(true);
  if (!m_Serialize) {
    m_Real.ImmediateEnd();
    return;
  }
  Write(kGfxCmd_ImmediateEnd);
  Submit();
}

// --- Read-back ---

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) {
  if (!m_Serialize) return m_Real.CaptureScreenshot(left, bottom, width, height, rgba32);
  if (RefuseInRecording()) return false;
  uint32_t result = 0;
  Write(kGfxCmd_CaptureScreenshot,
        GfxCmdScreenshot{left, bottom, width, height, ToWord(rgba32), ToWord(&result)});
  SubmitAndWait();
  return (result & 0xFF) != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                    int destX, int destY) {
  if (!m_Serialize) return m_Real.ReadbackImage(image, left, bottom, width, height, destX, destY);
  if (RefuseInRecording()) return false;
  uint32_t result = 0;
  Write(kGfxCmd_ReadbackImage,
        GfxCmdReadbackImage{ToWord(&image), left, bottom, width, height, destX, destY, ToWord(&result)});
  SubmitAndWait();
  return (result & 0xFF) != 0;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width,
                                            int height) {
  if (!m_Serialize) {
    m_Real.GrabIntoRenderTexture(RealSurfaceOf(surface), x, y, width, height);
    return;
  }
  Write(kGfxCmd_GrabIntoRenderTexture, GfxCmdGrab{ToWord(surface), x, y, width, height});
  Submit();
}

void GfxDeviceClient::BeforeDrawCall(bool) {
  for (RenderSurfaceHandle surface : m_ActiveColors)
    if (surface != nullptr) static_cast<ClientRenderSurface*>(surface)->content = kSurfaceContentDrawn;
  if (m_ActiveDepth != nullptr)
    static_cast<ClientRenderSurface*>(m_ActiveDepth)->content = kSurfaceContentDrawn;
}

bool GfxDeviceClient::IsPositionRequiredForTexGen(int unit) const {
  return !m_ActiveKinds[kVertexKind] && unit >= 0 && unit < 32 && ((m_TexGenPositionUnits >> unit) & 1) != 0;
}

bool GfxDeviceClient::IsNormalRequiredForTexGen(int unit) const {
  return !m_ActiveKinds[kVertexKind] && unit >= 0 && unit < 32 && ((m_TexGenNormalUnits >> unit) & 1) != 0;
}

bool GfxDeviceClient::IsPositionRequiredForTexGenAny() const {
  return !m_ActiveKinds[kVertexKind] && m_TexGenPositionUnits != 0;
}

bool GfxDeviceClient::IsNormalRequiredForTexGenAny() const {
  return !m_ActiveKinds[kVertexKind] && m_TexGenNormalUnits != 0;
}

void GfxDeviceClient::SetDeviceHint(int hint) {
  if (!m_Serialize) {
    m_Real.SetDeviceHint(hint);
    return;
  }
  Write(kGfxCmd_SetDeviceHint, int32_t{hint});
  SubmitAndWait();
}

// --- Statistics ---

void GfxDeviceClient::ResetFrameStats() {
  GfxDevice::ResetFrameStats();
  if (m_Serialize)
    Write(kGfxCmd_ResetFrameStats);
  else
    m_Real.ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats() {
  m_BackBufferColorRecord->content = kSurfaceContentNone;
  m_BackBufferDepthRecord->content = kSurfaceContentNone;
  GfxDevice::BeginFrameStats();
  if (m_Serialize)
    Write(kGfxCmd_BeginFrameStats);
  else
    m_Real.BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats() {
  GfxDevice::EndFrameStats();
  if (m_Serialize)
    Write(kGfxCmd_EndFrameStats);
  else
    m_Real.EndFrameStats();
}

void GfxDeviceClient::SaveFrameStats() {
  GfxDevice::SaveFrameStats();
  if (m_Serialize)
    Write(kGfxCmd_SaveFrameStats);
  else
    m_Real.SaveFrameStats();
}

void GfxDeviceClient::RestoreFrameStats() {
  GfxDevice::RestoreFrameStats();
  if (m_Serialize)
    Write(kGfxCmd_RestoreFrameStats);
  else
    m_Real.RestoreFrameStats();
}

void GfxDeviceClient::SynchronizeStats() {
  if (!m_Threaded) {
    m_Stats = m_Real.GetFrameStats();
    return;
  }
  m_Worker->CopyStats(m_Stats);
  Write(kGfxCmd_SynchronizeStats);
}

// --- Plug-ins and late operations ---

void GfxDeviceClient::IssuePluginEvent(int eventID) {
  if (m_Serialize)
    Write(kGfxCmd_IssuePluginEvent, int32_t{eventID});
  else
    m_Real.IssuePluginEvent(eventID);
}

void GfxDeviceClient::SetStereoEye(int eye) {
  if (m_Serialize)
    Write(kGfxCmd_SetStereoEye, int32_t{eye});
  else
    m_Real.SetStereoEye(eye);
}

void GfxDeviceClient::ApplyFrameSetting(int value) {
  if (!m_Serialize) {
    m_Real.ApplyFrameSetting(value);
    return;
  }
  Write(kGfxCmd_ApplyFrameSetting, int32_t{value});
  Submit();
}
