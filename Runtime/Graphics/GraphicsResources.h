#pragma once

// The engine-wide graphics resources a device rebuilds after its context was lost. The texture objects sit
// above the device, so they install what a reload does; without them (headless runs) nothing happens.

// Every texture object uploads its pixels again (through the installed hook; nothing without one).
void ReloadAllTextures();
void SetReloadAllTexturesHook(void (*hook)());

// The active render texture is released and every render texture recreates its surfaces on next use.
void ReleaseAllRenderTextures();
void SetReleaseAllRenderTexturesHook(void (*hook)());
