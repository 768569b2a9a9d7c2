#pragma once

#include "Runtime/Objects/NamedObject.h"

// STAND-IN for the texture classes until textures are written: named assets with their class IDs, so that
// settings, resources and the asset collector can hold, find and unload them. Textures are leaves for the
// asset collector: their references are never followed.
class Texture : public NamedObject {
  ORVEX_CLASS(Texture, NamedObject)

 public:
  Texture(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
  bool IsExemptClass() const override { return true; }

  // The engine-wide mip limit and anisotropic filtering mode that the current quality level sets; textures
  // read them when they upload (none holds an image yet, so a changed limit reloads nothing).
  static void SetMasterTextureLimit(int limit, bool reloadTextures);
  static int GetMasterTextureLimit();
  static void SetGlobalAnisotropicMode(int mode);
  static int GetGlobalAnisotropicMode();
};

class Texture2D : public Texture {
  ORVEX_CLASS(Texture2D, Texture)

 public:
  Texture2D(MemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
};
