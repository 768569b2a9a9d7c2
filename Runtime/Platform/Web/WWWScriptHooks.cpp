#include "Runtime/Platform/Web/WWWScriptHooks.h"

#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Scripting/ScriptBehaviourHooks.h"

namespace {

class WWWScriptHooks final : public ScriptWebHooks {
 public:
  void CallWhenDone(void* request, DoneCallback function, Object* object, void* userData,
                    CleanupCallback cleanup) override {
    WWW::CallWhenDone(static_cast<WWW*>(request), function, object, userData, cleanup);
  }
  DoneCallback GetDonePoll() const override { return WWW::GetDonePoll(); }
};

}  // namespace

void InstallWWWScriptHooks() {
  static WWWScriptHooks hooks;
  SetScriptWebHooks(&hooks);
}
