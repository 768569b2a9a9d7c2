#pragma once

// Registers the shader asset classes (Shader, Material, ScriptMapper, ComputeShader, CGProgram) with the
// object model; part of the player's module list.
void RegisterShaderAssetClasses();
