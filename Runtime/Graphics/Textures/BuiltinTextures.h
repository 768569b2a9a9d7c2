#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Cubemap;
class Texture2D;
class Texture3D;

// The engine's built-in textures, made once when graphics start and kept for the whole run: "white",
// "black", "red", "gray", the grey-scale ramp, the flat "bump" normal, random rotations, the halo falloff,
// the light attenuation curve, the LOD dither mask (a volume, where the device has them) and the default
// texture each dimension binds when a property has none.
// They are published as the device's built-in shader textures with their texel sizes.

// Writes one pixel (in the texture's format) at (x, y) of a width × height image.
using BuiltinPixelFill = void (*)(uint8_t* pixel, int x, int y, int width, int height);
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFill fill, bool mipMaps);
// Every slice, or every face, filled like one 2D image; uploaded, without mip levels.
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinPixelFill fill);
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinPixelFill fill);

// Makes the textures on the first call only, then registers them with the device.
void InitializeBuiltinTextures();
// Destroys them at shut-down (a later InitializeBuiltinTextures makes them again).
void CleanupBuiltinTextures();
// Hands every built-in texture and its texel size to the current device's built-in slots.
void RegisterBuiltinTextures();

// Texture2D::GetWhiteTexture answers the "white" texture.
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
GfxTextureId GetBuiltinBlackTextureID();
// Indexed by texture dimension 0-5; 0 where no default exists.
GfxTextureId GetDefaultTextureIDForDimension(int dimension);
