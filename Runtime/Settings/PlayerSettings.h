#pragma once

#include <string>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class Texture2D;

// Which screen aspect ratios the player supports.
struct AspectRatios {
  static const char* GetTypeString() { return "AspectRatios"; }
  static constexpr size_t kMinimumBinarySize = 8;  // five flags, then alignment

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

  bool ratio4x3 = true;
  bool ratio5x4 = true;
  bool ratio16x10 = true;
  bool ratio16x9 = true;
  bool others = true;
};

// The application's project-wide player options (context slot 0): names, default screen size and
// orientation, allowed autorotation, rendering choices, display buffer formats, the default cursor and the
// options of other platforms that the same data carries (read, kept and written back unchanged). It is the
// first global manager read from the main data file. Main thread only.
class PlayerSettings : public GlobalGameManager {
  ORVEX_CLASS(PlayerSettings, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit PlayerSettings(MemLabel label);
  ~PlayerSettings() override;

  // Registers the renamed fields and the colour-space answer for the math library.
  static void InitializeClass();
  // Once graphics exist: installs the default cursor of the loaded settings.
  static void PostInitializeClass();
  static void CleanupClass();

  // With a graphics device, loaded data installs its default cursor.
  void AwakeFromLoad(int awakeMode) override;
  // Clamps the rendering path to 0..2 and the colour space to 0..1.
  void CheckConsistency() override;

  // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; another value is reported.
  bool GetAutorotationAllowed(int orientation) const;
  // The stored colour space where the device can render linear colour, else 0 (gamma).
  int GetColorSpaceSetting() const;
  int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
  void ApplyDefaultCursor() const;

  int defaultScreenOrientation = 4;  // 0..3 a fixed orientation, 4 autorotation
  int targetDevice = 2;
  int targetGlesGraphics = 1;
  int targetIOSGraphics = -1;  // -1 every rendering API, else those not above it
  int targetResolution = 0;
  int accelerometerFrequency = 60;
  std::string companyName;
  std::string productName;
  PPtr<Texture2D> defaultCursor;
  Vector2f cursorHotspot{0.0f, 0.0f};
  int defaultScreenWidth = 1024;
  int defaultScreenHeight = 768;
  int defaultScreenWidthWeb = 960;
  int defaultScreenHeightWeb = 600;
  bool allowedAutorotateToPortrait = true;
  bool allowedAutorotateToPortraitUpsideDown = true;
  bool allowedAutorotateToLandscapeRight = true;
  bool allowedAutorotateToLandscapeLeft = true;
  bool useOSAutorotation = true;
  bool use32BitDisplayBuffer = true;
  bool use24BitDepthBuffer = true;
  bool runInBackground = false;
  bool overrideIPodMusic = false;
  bool prepareIOSForRecording = false;
  bool enableHWStatistics = true;
  bool gpuSkinning = false;
  AspectRatios supportedAspectRatios;
  std::string iPhoneBundleIdentifier = "com.Company.ProductName";
  std::string absoluteURL;  // not serialized; empty in this player

 private:
  bool m_AndroidProfiler = false;
  int m_RenderingPath = 1;
  int m_MobileRenderingPath = 1;
  int m_ActiveColorSpace = 0;
  bool m_MTRendering = true;
  bool m_MobileMTRendering = false;
  bool m_UseDX11 = true;
  bool m_Stereoscopic3D = false;
  int m_IosShowActivityIndicatorOnLoading = -1;
  int m_AndroidShowActivityIndicatorOnLoading = -1;
  int m_DisplayResolutionDialog = 1;
  bool m_DefaultIsFullScreen = true;
  bool m_DefaultIsNativeResolution = true;
  bool m_CaptureSingleScreen = false;
  bool m_UsePlayerLog = true;
  bool m_StripPhysics = false;
  bool m_ForceSingleInstance = false;
  bool m_ResizableWindow = false;
  bool m_ReservedFlag = false;
  bool m_XboxPIXTextureCapture = false;
  bool m_XboxEnableAvatar = false;
  bool m_XboxEnableKinect = false;
  bool m_XboxEnableKinectAutoTracking = false;
  bool m_XboxEnableFitness = false;
  bool m_VisibleInBackground = false;
  int m_MacFullscreenMode = 2;
  int m_D3D9FullscreenMode = 1;
  bool m_D3D11ForceExclusiveMode = false;
  uint32_t m_XboxSpeechDB = 0;
  bool m_XboxEnableHeadOrientation = false;
  bool m_XboxEnableGuest = false;
  int m_VideoMemoryForVertexBuffers = 0;
  bool m_MetroEnableIndependentInputSource = false;
  bool m_MetroEnableLowLatencyPresentationAPI = false;
};

// The player settings in context slot 0; GetPlayerSettingsPtr answers null before they are loaded.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
