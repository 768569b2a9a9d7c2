#pragma once

namespace zemra {
class Image;
}  // namespace zemra

// The managed engine API as the assembly "OrvexEngine.dll": its registration list, parents first. The player
// registers it with the script runtime before the scripting manager opens the engine's assemblies.
void RegisterEngineAssembly(zemra::Image& image);
// Registers the list above under "OrvexEngine.dll".
void RegisterEngineAssemblyWithRuntime();
