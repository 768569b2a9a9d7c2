#pragma once

namespace OrvexEngine {
struct Color;
}  // namespace OrvexEngine

// The native side of OrvexEngine.GL's matrix save and restore and clearing.
namespace GLBindings {
// Saves the device's view, world and projection matrices on the scripts' three stacks (16 deep; a full stack
// reports and keeps nothing).
void PushMatrix();
// Drops the top of each stack and sets the device's view, world and projection matrices to the new tops: the
// matrices of the matching push.
void PopMatrix();
// Clears colour (flag 1) and depth with stencil (flags 6) of the current target; stencil to 0.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the managed call's order
void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, OrvexEngine::Color& backgroundColor,
                                  float depth);
}  // namespace GLBindings
