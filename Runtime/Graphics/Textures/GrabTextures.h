#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

// What a grab needs of the camera that is rendering. The camera code sits above the textures and answers it
// (false: no camera is rendering); without a source there is no camera and grabs do nothing.
struct GrabCamera {
  Rectf screenViewport;  // the camera's pixel rectangle on the screen
  Rectf pixelRect;       // its pixel rectangle on its target
  bool rendersIntoTexture = false;
  bool hdr = false;
  Matrix4x4f projection;
};
using GrabCameraSource = bool (*)(GrabCamera& camera);
void SetGrabCameraSource(GrabCameraSource source);

// A grab pass: copies the camera's rectangle of the current target into a temporary render texture and makes
// it the global shader texture of the name (-1: "_GrabTexture"), sampled through the camera's projection in
// eye space. A named texture is grabbed once until ReleaseGrabTextures; the unnamed one anew at every grab.
void GrabIntoGlobalTexture(int grabTextureName);
// After a camera has rendered: the grab textures go back to the temporary pool.
void ReleaseGrabTextures();
// The pool was emptied: the grab textures are forgotten without being released.
void ForgetGrabTextures();
