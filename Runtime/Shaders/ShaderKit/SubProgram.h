#pragma once

#include <string>

#include "Runtime/GfxDevice/VertexChannelBindings.h"

class GpuProgram;
class GpuParamTable;
class GpuProgramCreationRecord;

namespace ShaderKit {

// The name the shader being loaded declares, for messages about its programs (main thread).
std::string& CurrentShaderName();

// One compiled program variant of a pass: its GPU program, its parameters for each fog mode (made on first
// use by the device) and its vertex channel bindings. (Least form until the shader kit is written.)
class SubProgram {
 public:
  static constexpr int kFogModeCount = 4;

  // Takes the program and the creation record's parameters and bindings.
  SubProgram(GpuProgram* program, GpuProgramCreationRecord& record);
  ~SubProgram();
  SubProgram(const SubProgram&) = delete;
  SubProgram& operator=(const SubProgram&) = delete;

  GpuProgram* GetGpuProgram() const { return m_Program; }
  // The parameters of a fog mode, null until made; SetParams takes ownership.
  GpuParamTable* GetParams(int fogMode) const { return m_Params[fogMode]; }
  void SetParams(int fogMode, GpuParamTable* params);
  const VertexChannelBindings& GetChannelBindings() const { return m_Bindings; }
  VertexChannelBindings& GetChannelBindings() { return m_Bindings; }
  bool HasParamsPerFogMode() const { return m_ParamsPerFogMode; }

 private:
  GpuProgram* m_Program;
  GpuParamTable* m_Params[kFogModeCount] = {};
  VertexChannelBindings m_Bindings;
  bool m_ParamsPerFogMode;
};

}  // namespace ShaderKit
