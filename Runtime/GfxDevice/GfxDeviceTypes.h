#pragma once

#include <cstdint>

// Values that cross the graphics device interface. Cheap to include: no device types here.

// The engine's identifier of a device texture; each device maps it to its native texture.
using GfxTextureId = uint32_t;

// What kind of texture a device texture is. OpenGL ES has a target only for 2D and cube textures.
enum class TextureDimension : int32_t { None = 0, Dim1D = 1, Dim2D = 2, Dim3D = 3, DimCube = 4, Any = 5 };

// Texture sampling filter. Without mip maps a device samples trilinear as bilinear.
enum class FilterModeKind : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
