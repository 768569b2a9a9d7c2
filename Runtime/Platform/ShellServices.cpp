#include "Runtime/Platform/ShellServices.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

template <class Interface>
class Installed {
 public:
  Interface& Get() { return m_Current != nullptr ? *m_Current : m_Default; }
  void Set(Interface* installed) { m_Current = installed; }

 private:
  Interface m_Default;
  Interface* m_Current = nullptr;
};

Installed<GameViewShell> g_GameView;
Installed<ControllerShell> g_Controllers;
Installed<DeviceShell> g_Device;
Installed<RenderingShell> g_Rendering;

}  // namespace

void DeviceShell::OpenURL(const std::string& url) {
  // The URL is one argument of the handler, never text for a shell to interpret.
  const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) return;
  // The handler forks its viewer and ends at once; reap it so it leaves no zombie.
  waitpid(child, nullptr, 0);
}

GameViewShell& GetGameViewShell() {
  return g_GameView.Get();
}
ControllerShell& GetControllerShell() {
  return g_Controllers.Get();
}
DeviceShell& GetDeviceShell() {
  return g_Device.Get();
}
RenderingShell& GetRenderingShell() {
  return g_Rendering.Get();
}
void SetGameViewShell(GameViewShell* shell) {
  g_GameView.Set(shell);
}
void SetControllerShell(ControllerShell* shell) {
  g_Controllers.Set(shell);
}
void SetDeviceShell(DeviceShell* shell) {
  g_Device.Set(shell);
}
void SetRenderingShell(RenderingShell* shell) {
  g_Rendering.Set(shell);
}
