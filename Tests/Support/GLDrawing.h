#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Small drawing helpers for GL tests.

// A triangle covering the whole target in clip space, with one colour and texture coordinates that map the
// target's corners to 0..1.
void DrawFullScreenTriangle(GfxDevice& device, float r, float g, float b, float a, float z = 0.0f);
// A 2D RGBA32 texture of size × size pixels, all one colour, with point sampling.
GfxTextureId CreateSolidTexture(GfxDevice& device, int size, const uint8_t rgba[4]);
// One texture stage that samples `texture` (identity matrix) with the two combiner words.
void SetSingleTextureStage(GfxDevice& device, GfxTextureId texture, uint32_t colorCombiner,
                           uint32_t alphaCombiner);

// No texture stage: fixed-function draws use the vertex colour alone (binding a texture anywhere raises the
// units in use, as a pass's combiners would).
void UseNoTextureStages(GfxDevice& device);

// Every scene starts from forgotten state, then draws without culling or depth, opaque, with identity
// projection and view.
void ResetScene(GfxDevice& device);

// Shader-kit text of "Test/Color": one pass whose OpenGL ES program (both stages in the vertex slot) paints
// the _Color property, red by default; no culling, depth test or depth writes.
extern const char* const kPaintColorShader;

// Combiner words: texture × primary colour, and the texture alone.
constexpr uint32_t kCombineModulateTexturePrimary = 0x01010103u;
constexpr uint32_t kCombineReplaceTexture = 0x01010000u;
