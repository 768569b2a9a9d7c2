#pragma once

#include <string>

class GpuProgram;
class GpuProgramCreationRecord;

// GPU programs from their program strings. The string's prefix names the program kind; each device family
// registers the class that builds its kind (the device libraries sit above this one).
enum GpuProgramFamily { kGpuProgramGLES2, kGpuProgramGLES3, kGpuProgramMetal, kGpuProgramFamilyCount };
// Builds a program from the text after the prefix (the whole text for Metal).
using GpuProgramCreator = GpuProgram* (*)(const std::string& text, GpuProgramCreationRecord& record);
void RegisterGpuProgramCreator(GpuProgramFamily family, GpuProgramCreator creator);

// The program of the executing device's kind, or null: "!!GLES3" on OpenGL ES 3, "!!GLES" on OpenGL ES 2,
// "metal_vs"/"metal_fs" on Metal; "!!error" and unrecognised strings are reported.
GpuProgram* CreateGpuProgramFromSource(const std::string& source, GpuProgramCreationRecord& record);
// Whether a program string can run on the current device.
bool CanUseGpuProgramString(const std::string& source);
