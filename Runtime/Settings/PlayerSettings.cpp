#include "Runtime/Settings/PlayerSettings.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Cursor.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Persistence/FieldRenameRegistry.h"

namespace {

constexpr int kMaximumRenderingPath = 2;
constexpr int kLinearColorSpace = 1;

int ColorSpaceOfPlayerSettings() {
  const PlayerSettings* settings = GetPlayerSettingsPtr();
  return settings != nullptr ? settings->GetColorSpaceSetting() : 0;
}

}  // namespace

template <class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer) {
  transfer.Transfer(ratio4x3, "4:3");
  transfer.Transfer(ratio5x4, "5:4");
  transfer.Transfer(ratio16x10, "16:10");
  transfer.Transfer(ratio16x9, "16:9");
  transfer.Transfer(others, "Others");
  transfer.Align();
}

PlayerSettings::PlayerSettings(MemLabel label) : GlobalGameManager(label) {}

PlayerSettings::~PlayerSettings() = default;

void PlayerSettings::InitializeClass() {
  RegisterFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
  RegisterFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
  SetColorSpaceSettingSource(&ColorSpaceOfPlayerSettings);
}

void PlayerSettings::PostInitializeClass() {
  if (const PlayerSettings* settings = GetPlayerSettingsPtr()) settings->ApplyDefaultCursor();
}

void PlayerSettings::CleanupClass() {
  SetColorSpaceSettingSource(nullptr);
}

template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(3);
  transfer.Transfer(m_AndroidProfiler, "AndroidProfiler");
  transfer.Align();
  transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
  transfer.Transfer(targetDevice, "targetDevice");
  transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
  transfer.Transfer(targetIOSGraphics, "targetIOSGraphics");
  // Old data used 9000 for "Metal and below".
  if constexpr (TransferFunction::IsReading()) {
    if (targetIOSGraphics == 9000) targetIOSGraphics = 4;
  }
  transfer.Transfer(targetResolution, "targetResolution");
  if constexpr (TransferFunction::IsReading()) {
    if (targetResolution == 2)
      targetResolution = 0;
    else if (targetResolution == 1)
      targetResolution = 6;
  }
  transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
  transfer.Align();
  transfer.Transfer(companyName, "companyName");
  transfer.Transfer(productName, "productName");
  transfer.Transfer(defaultCursor, "defaultCursor");
  transfer.Transfer(cursorHotspot, "cursorHotspot");
  transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
  transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
  transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
  transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
  transfer.Transfer(m_RenderingPath, "m_RenderingPath");
  transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
  transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
  transfer.Transfer(m_MTRendering, "m_MTRendering");
  transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
  transfer.Transfer(m_UseDX11, "m_UseDX11");
  transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
  transfer.Align();
  transfer.Transfer(m_IosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
  transfer.Transfer(m_AndroidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
  transfer.Transfer(m_DisplayResolutionDialog, "displayResolutionDialog");
  transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
  transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
  transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
  transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
  transfer.Transfer(useOSAutorotation, "useOSAutorotation");
  transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
  transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
  transfer.Align();
  transfer.Transfer(m_DefaultIsFullScreen, "defaultIsFullScreen");
  transfer.Transfer(m_DefaultIsNativeResolution, "defaultIsNativeResolution");
  transfer.Transfer(runInBackground, "runInBackground");
  transfer.Transfer(m_CaptureSingleScreen, "captureSingleScreen");
  transfer.Transfer(overrideIPodMusic, "Override IPod Music");
  transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
  transfer.Transfer(enableHWStatistics, "enableHWStatistics");
  transfer.Transfer(m_UsePlayerLog, "usePlayerLog");
  transfer.Transfer(m_StripPhysics, "stripPhysics");
  transfer.Transfer(m_ForceSingleInstance, "forceSingleInstance");
  transfer.Transfer(m_ResizableWindow, "resizableWindow");
  transfer.Transfer(m_ReservedFlag, "reserved");
  transfer.Transfer(gpuSkinning, "gpuSkinning");
  transfer.Transfer(m_XboxPIXTextureCapture, "xboxPIXTextureCapture");
  transfer.Transfer(m_XboxEnableAvatar, "xboxEnableAvatar");
  transfer.Transfer(m_XboxEnableKinect, "xboxEnableKinect");
  transfer.Transfer(m_XboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
  transfer.Transfer(m_XboxEnableFitness, "xboxEnableFitness");
  transfer.Transfer(m_VisibleInBackground, "visibleInBackground");
  transfer.Align();
  transfer.Transfer(m_MacFullscreenMode, "macFullscreenMode");
  transfer.Transfer(m_D3D9FullscreenMode, "d3d9FullscreenMode");
  transfer.Transfer(m_D3D11ForceExclusiveMode, "d3d11ForceExclusiveMode");
  transfer.Align();
  transfer.Transfer(m_XboxSpeechDB, "xboxSpeechDB");
  transfer.Transfer(m_XboxEnableHeadOrientation, "xboxEnableHeadOrientation");
  transfer.Transfer(m_XboxEnableGuest, "xboxEnableGuest");
  transfer.Align();
  transfer.Transfer(m_VideoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
  transfer.Transfer(supportedAspectRatios, "m_SupportedAspectRatios");
  transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
  transfer.Transfer(m_MetroEnableIndependentInputSource, "metroEnableIndependentInputSource");
  transfer.Transfer(m_MetroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
  transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(PlayerSettings)

void PlayerSettings::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  if ((awakeMode == kAwakeFromFile || awakeMode == kAwakeFromLoadingThread) && IsGfxDevice())
    ApplyDefaultCursor();
}

void PlayerSettings::CheckConsistency() {
  Super::CheckConsistency();
  m_RenderingPath = std::clamp(m_RenderingPath, 0, kMaximumRenderingPath);
  m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, kLinearColorSpace);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const {
  switch (orientation) {
    case 0:
      return allowedAutorotateToPortrait;
    case 1:
      return allowedAutorotateToPortraitUpsideDown;
    case 2:
      return allowedAutorotateToLandscapeRight;
    case 3:
      return allowedAutorotateToLandscapeLeft;
    default:
      ErrorString("orientation out of range");
      return false;
  }
}

int PlayerSettings::GetColorSpaceSetting() const {
  return GetDeviceCaps().hasSRGB ? m_ActiveColorSpace : 0;
}

void PlayerSettings::ApplyDefaultCursor() const {
  SetDefaultCursor(defaultCursor, cursorHotspot);
}

PlayerSettings* GetPlayerSettingsPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kPlayerSettings);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::PlayerSettings))
    return nullptr;
  return static_cast<PlayerSettings*>(manager);
}

PlayerSettings& GetPlayerSettings() {
  PlayerSettings* settings = GetPlayerSettingsPtr();
  ORVEX_ASSERT(settings != nullptr);
  return *settings;
}
