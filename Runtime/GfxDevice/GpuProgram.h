#pragma once

#include <string>

// A compiled GPU program of some device. The program kind says which device class made it (6 = the
// OpenGL ES GLSL program); a program that could not be built stays with the not-supported flag set and
// its callers skip it.
class GpuProgram {
 public:
  static constexpr int kKindUnknown = -1;
  static constexpr int kKindGLSL = 6;

  virtual ~GpuProgram() = default;
  // Device programs bind themselves through their device; the base operation is kept for every kind.
  virtual void ApplyGpuProgram() = 0;
  virtual bool IsSupported() const { return !m_NotSupported; }
  // Callers refuse a program the device cannot feed (for example more textures than units).
  void SetNotSupported() { m_NotSupported = true; }

  int GetKind() const { return m_Kind; }

 protected:
  int m_Kind = kKindUnknown;
  bool m_NotSupported = false;
};

// The base of the OpenGL ES program classes: the program's source text.
class GpuProgramGL : public GpuProgram {
 protected:
  std::string m_SourceText;
};
