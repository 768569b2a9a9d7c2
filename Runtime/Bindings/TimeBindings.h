#pragma once

// The native side of OrvexEngine.Time.
namespace TimeBindings {
float get_deltaTime();
}  // namespace TimeBindings
