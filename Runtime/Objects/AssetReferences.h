#pragma once

#include "Runtime/Objects/PPtr.h"

// Assets written above the object model that its own classes (lightmap and graphics settings) refer to.
// Their references carry the asset's class name in type trees ("PPtr<Texture2D>"); each asset's own header
// includes this one, so every file sees the same name.
class Texture2D;
class Shader;
class LightProbes;

template <>
struct ReferencedClassName<Texture2D> {
  static const char* Get() { return "Texture2D"; }
};
template <>
struct ReferencedClassName<Shader> {
  static const char* Get() { return "Shader"; }
};
template <>
struct ReferencedClassName<LightProbes> {
  static const char* Get() { return "LightProbes"; }
};
