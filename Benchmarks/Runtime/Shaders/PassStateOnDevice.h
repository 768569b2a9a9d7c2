#pragma once

// What a fixed-function pass with "Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Color [...]" sets on
// the device, done by hand: the baseline of the shader kit's and the materials' pass benchmarks.
#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/GfxDevice.h"

// The state objects are made once, as a pass makes them; Apply makes the calls the pass makes per draw.
class PassStateOnDevice {
 public:
  explicit PassStateOnDevice(GfxDevice& device) : m_Device(device) {
    BlendStateDesc blendDesc;
    blendDesc.srcBlend = kBlendSrcAlpha;
    blendDesc.dstBlend = kBlendOneMinusSrcAlpha;
    DepthStateDesc depthDesc;
    depthDesc.depthWrite = false;
    RasterStateDesc rasterDesc;
    rasterDesc.cullMode = kCullOff;
    m_Blend = device.CreateBlendState(blendDesc);
    m_Depth = device.CreateDepthState(depthDesc);
    m_Raster = device.CreateRasterState(rasterDesc);
    m_Stencil = device.CreateStencilState(StencilStateDesc());
  }

  void Apply() {
    m_Device.DisableFog();
    m_Device.SetFFLighting(false, false, 0);
    m_Device.SetColor(kColor);
    m_Device.SetBlendState(m_Blend, 0.0f);
    m_Device.SetDepthState(m_Depth);
    m_Device.SetRasterState(m_Raster);
    m_Device.SetStencilState(m_Stencil, 0);
    benchmark::ClobberMemory();
  }

 private:
  static constexpr float kColor[4] = {1, 1, 1, 1};
  GfxDevice& m_Device;
  const BlendStateObject* m_Blend;
  const DepthStateObject* m_Depth;
  const RasterStateObject* m_Raster;
  const StencilStateObject* m_Stencil;
};
