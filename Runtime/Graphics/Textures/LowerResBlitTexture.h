#pragma once

#include "Runtime/Graphics/Textures/Texture.h"

// The texture the platform layer draws a lower-resolution frame to the screen with: a texture ID and a size
// the platform sets, no pixels of its own (the frame's native texture is mapped to the ID). It is a Texture
// to the rest of the engine (class ID 27), never uploaded, reloaded or extracted.
class LowerResBlitTexture final : public Texture {
 public:
  LowerResBlitTexture(MemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

  int GetDataWidth() const override { return m_Width; }
  int GetDataHeight() const override { return m_Height; }
  void ApplySettings() override {}

  // The frame's size and, for a source whose rows run top down, a negative vertical texel size.
  void SetFrameSize(int width, int height, bool flippedVertically);

 private:
  int m_Width = 0;
  int m_Height = 0;
};

// The engine's blit texture, made on first use (hidden, flags 13) and kept until ReleaseLowerResBlitTexture.
LowerResBlitTexture& GetLowerResBlitTexture();
void ReleaseLowerResBlitTexture();
