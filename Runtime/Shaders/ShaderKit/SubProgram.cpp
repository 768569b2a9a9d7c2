#include "Runtime/Shaders/ShaderKit/SubProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuParamTable.h"

namespace ShaderKit {

SubProgram::SubProgram(GpuProgram* program, GpuProgramCreationRecord& record)
    : m_Program(program),
      m_Bindings(record.GetChannelBindings()),
      m_ParamsPerFogMode(record.perFogModeParams) {
  m_Params[0] = record.TakeParams();
}

SubProgram::~SubProgram() {
  for (GpuParamTable* params : m_Params)
    delete params;
  GetRealGfxDevice().DestroyGpuProgram(m_Program);
}

void SubProgram::SetParams(int fogMode, GpuParamTable* params) {
  delete m_Params[fogMode];
  m_Params[fogMode] = params;
}

}  // namespace ShaderKit
