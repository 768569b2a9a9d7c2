#include "Runtime/Player/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageFiles.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Player/PlayerLoop.h"

namespace {

constexpr int kMaxSuperSize = 16;
constexpr int kRGBABytes = 4;
constexpr int kRGBBytes = 3;

struct PendingScreenshot {
  bool pending = false;
  std::string path;
  int superSize = 0;
};

PendingScreenshot g_PendingScreenshot;

// Pixels captured bottom row first, as the back buffer holds them.
struct CapturedImage {
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[]> rgba;
};

// Owned by the writer thread from Run until its entry returns.
struct ScreenshotJob {
  std::string path;
  CapturedImage image;
};

Thread& GetScreenshotWriter() {
  static Thread writer;
  return writer;
}

// Null when the system cannot give the bytes: a huge super-sized picture must fail the capture, not the run.
std::unique_ptr<uint8_t[]> AllocatePixels(uint64_t width, uint64_t height) {
  const uint64_t bytes = width * height * kRGBABytes;
  if (bytes == 0) return nullptr;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

int WriteScreenshotJob(void* userData) {
  const std::unique_ptr<ScreenshotJob> job(static_cast<ScreenshotJob*>(userData));
  const CapturedImage& image = job->image;
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * kRGBBytes);
  const ImageReference source(image.width, image.height, image.width * kRGBABytes, kTexFormatRGBA32,
                              image.rgba.get());
  ImageReference target(image.width, image.height, image.width * kRGBBytes, kTexFormatRGB24, rgb.data());
  target.BlitImage(source);
  if (!ConvertImageToPNGFile(target, job->path)) ErrorString("Failed to store screen shot");
  return 0;
}

struct WindowPixels {
  int x, y, width, height;
};

WindowPixels GetWindowPixels() {
  const WindowRect& rect = GetRenderManager().GetWindowRect();
  return {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
          static_cast<int>(rect.height)};
}

CapturedImage CaptureWindow(const WindowPixels& window) {
  CapturedImage image{window.width, window.height, AllocatePixels(window.width, window.height)};
  if (image.rgba != nullptr &&
      !GetGfxDevice().CaptureScreenshot(window.x, window.y, window.width, window.height, image.rgba.get()))
    image.rgba.reset();
  return image;
}

// Sharper mip levels and full anisotropy while the screen renders at a higher resolution; restored after.
class SuperSizeTextureSettings {
 public:
  explicit SuperSizeTextureSettings(int superSize) {
    GetGlobalAnisoLimits(m_AnisoMinimum, m_AnisoMaximum);
    SetGlobalAnisoLimits(kMaxSuperSize, kMaxSuperSize);
    const float biasChange = -1.0f - std::log2(static_cast<float>(superSize));
    std::vector<Object*> textures;
    Object::FindAllDerivedObjectPointers(ClassID::Texture, &textures, false);
    for (Object* object : textures) {
      auto* texture = static_cast<Texture*>(object);
      m_Biases.emplace_back(texture->GetInstanceID(), texture->GetSettings().m_MipBias);
      if (texture->HasMipMap()) texture->SetMipMapBias(texture->GetSettings().m_MipBias + biasChange);
    }
  }
  ~SuperSizeTextureSettings() {
    SetGlobalAnisoLimits(m_AnisoMinimum, m_AnisoMaximum);
    // By instance ID: a texture may be gone after the renders ran scripts.
    for (const auto& [instanceID, bias] : m_Biases)
      if (auto* texture = dynamic_cast<Texture*>(Object::IDToPointer(instanceID)))
        texture->SetMipMapBias(bias);
  }
  SuperSizeTextureSettings(const SuperSizeTextureSettings&) = delete;
  SuperSizeTextureSettings& operator=(const SuperSizeTextureSettings&) = delete;

 private:
  int m_AnisoMinimum = 0;
  int m_AnisoMaximum = 0;
  std::vector<std::pair<int, float>> m_Biases;
};

struct TilePosition {
  int column;
  int row;
};

// Tile (column, row) of the s × s renders fills every s-th pixel of the picture, starting at (column, row).
void CopyTile(const CapturedImage& tile, TilePosition position, int superSize, CapturedImage& picture) {
  const auto* source = reinterpret_cast<const uint32_t*>(tile.rgba.get());
  auto* target = reinterpret_cast<uint32_t*>(picture.rgba.get());
  const size_t step = superSize;
  for (size_t y = 0; y < size_t(tile.height); ++y) {
    uint32_t* targetRow = target + (y * step + position.row) * picture.width + position.column;
    const uint32_t* sourceRow = source + y * tile.width;
    for (size_t x = 0; x < size_t(tile.width); ++x)
      targetRow[x * step] = sourceRow[x];
  }
}

CapturedImage CaptureSuperSized(const WindowPixels& window, int superSize) {
  const uint64_t width = static_cast<uint64_t>(window.width) * superSize;
  const uint64_t height = static_cast<uint64_t>(window.height) * superSize;
  if (width > INT32_MAX || height > INT32_MAX) return {};
  CapturedImage picture{static_cast<int>(width), static_cast<int>(height), AllocatePixels(width, height)};
  CapturedImage tile{window.width, window.height, AllocatePixels(window.width, window.height)};
  if (picture.rgba == nullptr || tile.rgba == nullptr) return {};
  const SuperSizeTextureSettings textureSettings(superSize);
  for (int row = 0; row < superSize; ++row) {
    for (int column = 0; column < superSize; ++column) {
      PlayerRenderScreen();
      if (!GetGfxDevice().CaptureScreenshot(window.x, window.y, window.width, window.height, tile.rgba.get()))
        return {};
      CopyTile(tile, {column, row}, superSize, picture);
    }
  }
  return picture;
}

void StartWriter(std::string path, CapturedImage image) {
  Thread& writer = GetScreenshotWriter();
  writer.WaitForExit(false);
  auto* job = new ScreenshotJob{std::move(path), std::move(image)};
  if (!writer.Run(&WriteScreenshotJob, job)) delete job;
}

}  // namespace

void RequestScreenshotAtPath(const std::string& path, int superSize) {
  g_PendingScreenshot = {true, path, std::clamp(superSize, 0, kMaxSuperSize)};
}

void RequestScreenshot(const std::string& fileName, int superSize) {
  RequestScreenshotAtPath(AppendPathName(GetDocumentsFolderPath(), fileName), superSize);
}

bool IsScreenshotPending() {
  return g_PendingScreenshot.pending;
}

void CaptureScreenshotNow() {
  if (!g_PendingScreenshot.pending) return;
  PendingScreenshot request = std::exchange(g_PendingScreenshot, {});
  const WindowPixels window = GetWindowPixels();
  CapturedImage image =
      request.superSize < 2 ? CaptureWindow(window) : CaptureSuperSized(window, request.superSize);
  if (image.rgba != nullptr)
    StartWriter(std::move(request.path), std::move(image));
  else
    ErrorString("Failed to capture screen shot");
}

void WaitForScreenshotWriter() {
  GetScreenshotWriter().WaitForExit(false);
}
