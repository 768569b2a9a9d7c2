#pragma once

#include <string>

// Fog for OpenGL ES shaders, which have no fixed-function fog: the program layer rewrites a vertex and
// fragment source pair into a fog variant that declares the fog uniforms and varyings, computes the fog
// factor in the vertex stage and blends the fragment colour towards the fog colour. The renderer sets
// "_orvex_FogParams" (highp vec4; linear fog reads .z and .w, exponential .y, exponential squared .x) and
// "_orvex_FogColor" (lowp vec4).

// Fog modes (fogMode of PatchShaderFog): 1 linear, 2 exponential, 3 exponential squared.

// Rewrites both sources for the fog mode. The two-varying form passes the fog factor and the premultiplied
// fog colour from the vertex stage; the one-varying form passes the factor only and the fragment stage reads
// the colour uniform. Declarations use "out"/"in" from GLSL 150 on, "varying" before (the version is read
// from the vertex source in the two-varying form, from the fragment source in the one-varying form). Returns
// false when the vertex source writes no gl_Position or has nothing after that statement, or when the
// fragment source has no closed main body or writes none of "gl_FragData[0]", "gl_FragColor",
// "_glesFragData[0]", "_glesFragColor". On false the sources may already be partly rewritten: discard them.
bool PatchShaderFog(std::string& vertexSource, std::string& fragmentSource, int fogMode, bool twoVaryingForm);

// Whether the vertex source leaves room for the two fog varyings of the two-varying form: its declarations
// counted by their "varying " keyword, plus two, within the device's varying limit.
bool HasRoomForFogVaryings(const std::string& vertexSource);
