#pragma once

// What the graphics device in use can do. One record per process: the device fills it when it starts, and
// everything that adapts to the hardware reads it afterwards. Until a device starts, every field keeps its
// default (limits at 0).
struct DeviceGraphicsCapabilities {
  // Vectors the vertex stage may pass to the fragment stage, as the driver reports its varying limit.
  int maxVaryings = 0;
};

// The process-wide record. Written only while the device starts (and by tests), so reads need no lock.
DeviceGraphicsCapabilities& GetDeviceGraphicsCapabilities();
