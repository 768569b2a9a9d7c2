#pragma once

// What the device benchmarks share: the OpenGL ES 2 device on Mesa's software renderer, made once per
// process, and a white quad with interleaved position and colour.
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"

inline GfxDeviceGLES20& Device() {
  static GfxDeviceGLES20* device = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    SelectHeadlessRenderingAPI(2);
    SetHeadlessDisplaySize(64, 64);
    InstallHeadlessRenderingShell();
    GfxDeviceGLES20* created = CreateGLES20GfxDevice();
    SetGfxDevice(created);
    return created;
  }();
  return *device;
}

struct Quad {
  std::vector<float> vertices{-1, -1, 0, 0, 1, -1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0};
  std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};

  Quad() {
    for (size_t vertex = 0; vertex < 4; ++vertex) {
      const uint32_t white = 0xFFFFFFFFu;
      std::memcpy(&vertices[vertex * 4 + 3], &white, sizeof(white));
    }
  }
  VertexBufferData Upload() const {
    VertexBufferData data;
    data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kMeshChannelColor] = {0, 12, kChannelFormatColor, 4};
    data.streams[0] = {(1u << kMeshChannelVertex) | (1u << kMeshChannelColor), 0, 0, 0, 16, 0};
    data.buffer = reinterpret_cast<const uint8_t*>(vertices.data());
    data.bufferSize = vertices.size() * sizeof(float);
    data.vertexCount = 4;
    return data;
  }
  IndexBufferData Indices() const { return {indices.data(), 6, 0}; }
};

inline VertexChannelBindings Bindings() {
  VertexChannelBindings bindings;
  bindings.Bind(kMeshChannelVertex, 1);
  bindings.Bind(kMeshChannelColor, 2);
  return bindings;
}
