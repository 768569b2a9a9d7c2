#pragma once

#include "Runtime/Objects/BehaviourManager.h"

class AudioDSP;
class Object;
class ObjectGUIState;
class ScriptBehaviour;
struct MessageData;
namespace Orvex {
class Component;
}
namespace zemra {
class Object;
}

// What script behaviours need of modules above the scripting bridge (scene rendering, the immediate-mode GUI,
// audio, physics, web requests): each installs its side at start-up. Without one installed, script behaviours
// skip what it would do (a headless player renders nothing, draws no GUI and plays no sound). Main thread
// only.

// A camera's image effect: the render loop calls callback(object, source, destination) with two render
// textures after the camera rendered.
using ImageFilterCallback = void (*)(Object* object, Object* source, Object* destination);
struct ImageFilter {
  Object* object;
  ImageFilterCallback callback;
  bool transformsToLDR;
  bool opaque;
};

class ScriptRenderHooks {
 public:
  virtual ~ScriptRenderHooks() = default;
  // Appends the node to the list of behaviours whose OnRenderObject the render loop calls
  // (ScriptBehaviour::CallOnRenderObject). The node leaves the list by itself.
  virtual void AddOnRenderObject(BehaviourListNode& node) = 0;
  // The image effects of a camera component.
  virtual void AddImageFilter(Orvex::Component& camera, const ImageFilter& filter) = 0;
  virtual void RemoveImageFilter(Orvex::Component& camera, Object* object, ImageFilterCallback callback) = 0;
};

class ScriptGUIHooks {
 public:
  virtual ~ScriptGUIHooks() = default;
  // Appends the node to the GUI manager's list of behaviours whose ScriptBehaviour::DoGUI it calls.
  virtual void AddGUIScript(BehaviourListNode& node) = 0;
  // A behaviour's own GUI state: made on its first GUI pass, destroyed with the behaviour.
  virtual ObjectGUIState* CreateObjectGUIState() = 0;
  virtual void DestroyObjectGUIState(ObjectGUIState* state) = 0;
  // Around one OnGUI call: begins the clip pass of the current event and makes the state current; ends it
  // again, normally or after an exception.
  virtual void BeginOnGUI(ObjectGUIState& state) = 0;
  virtual void EndOnGUI() = 0;
  virtual void EndOnGUIThroughException() = 0;
  // Whether the current event has been used (its type is "used").
  virtual bool IsCurrentEventUsed() = 0;
};

// The audio module's filter of one script behaviour with OnAudioFilterRead; the behaviour owns it.
class AudioCustomFilter {
 public:
  virtual ~AudioCustomFilter() = default;
};

class ScriptAudioHooks {
 public:
  virtual ~ScriptAudioHooks() = default;
  virtual AudioCustomFilter* CreateAudioCustomFilter(ScriptBehaviour& behaviour) = 0;
  // The filter's DSP unit, made on the first request; GetDSP gives null until then.
  virtual AudioDSP* GetOrCreateDSP(AudioCustomFilter& filter) = 0;
  virtual AudioDSP* GetDSP(AudioCustomFilter& filter) = 0;
  // A bypassed unit passes its input through unprocessed.
  virtual void SetBypass(AudioDSP& dsp, bool bypass) = 0;
};

class ScriptPhysicsHooks {
 public:
  virtual ~ScriptPhysicsHooks() = default;
  // The managed Collision of a native 3D collision, and the managed Collision2D of a 2D one, as the collision
  // messages carry them (their data's pointer).
  virtual zemra::Object* ConvertCollision(const MessageData& data) = 0;
  virtual zemra::Object* ConvertCollision2D(const MessageData& data) = 0;
};

// The web module's side of a coroutine that yields a WWW (whose first field is its native request).
class ScriptWebHooks {
 public:
  using DoneCallback = void (*)(Object* object, void* userData);
  using CleanupCallback = void (*)(void* userData);
  virtual ~ScriptWebHooks() = default;
  // Calls function(object, userData) once, from the next frame on, when the request is done, then
  // cleanup(userData); the request stays alive meanwhile. A cancelled wait runs only the cleanup.
  virtual void CallWhenDone(void* request, DoneCallback function, Object* object, void* userData,
                            CleanupCallback cleanup) = 0;
  // The delayed call that polls those requests: stopping all of a behaviour's coroutines cancels its polls.
  virtual DoneCallback GetDonePoll() const = 0;
};

// Install (null removes) and query the hooks.
void SetScriptRenderHooks(ScriptRenderHooks* hooks);
ScriptRenderHooks* GetScriptRenderHooks();
void SetScriptGUIHooks(ScriptGUIHooks* hooks);
ScriptGUIHooks* GetScriptGUIHooks();
void SetScriptAudioHooks(ScriptAudioHooks* hooks);
ScriptAudioHooks* GetScriptAudioHooks();
void SetScriptPhysicsHooks(ScriptPhysicsHooks* hooks);
ScriptPhysicsHooks* GetScriptPhysicsHooks();
void SetScriptWebHooks(ScriptWebHooks* hooks);
ScriptWebHooks* GetScriptWebHooks();
