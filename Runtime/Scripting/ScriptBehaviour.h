#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/PPtr.h"

class AudioCustomFilter;
class AudioDSP;
class ObjectGUIState;
class ScriptAsset;
class ScriptAssetCache;
struct MessageData;
namespace zemra {
class ClassInfo;
class Exception;
class MethodInfo;
class Object;
class String;
template <class T>
class Ref;
}  // namespace zemra

// The engine component behind every game script and every scripted asset (class 114). It holds the script
// instance (its managed wrapper is the script object itself), the shared cache of the script's class with its
// table of message methods, the running coroutines and its places in the per-frame lists, and it is the only
// way the engine calls into a script: Awake, OnEnable and a delayed Start, the update calls, rendering and
// GUI calls, engine messages, coroutines and delayed invokes.
//
// A script call may destroy this behaviour (and its game object): after every call the instance is tested
// and nothing of the behaviour is touched when it died. A scriptable object (script type 1) is a behaviour
// without a game object. Main thread only.
class ScriptBehaviour : public Behaviour {
  ORVEX_CLASS(ScriptBehaviour, Behaviour)
  ORVEX_DECLARE_TRANSFER

 public:
  ScriptBehaviour(MemLabel label, ObjectCreationMode mode);
  ~ScriptBehaviour() override;

  // Message delivery to scripts; the neighbour modules' hooks are dropped at clean-up.
  static void InitializeClass();
  static void CleanupClass();

  bool MainThreadCleanup() override;
  void AwakeFromLoad(int awakeMode) override;
  // Calls the script's "Reset" outside play mode.
  void SetDefaults() override;
  // The game object's name, or the behaviour's own without a game object.
  const char* GetName() const override;
  void SetName(const char* name) override;
  bool HasInstanceDependentLayout() const override { return true; }
  int GetSupportedMessages() override;
  void WillDestroyComponent() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // The script instance; null when the behaviour has none (a missing or unusable script).
  zemra::Object* GetInstance() const { return GetCachedScriptingObject(); }
  // The class of the script cache; null without one.
  const zemra::ClassInfo* GetScriptClass() const;

  // --- Calls into the script.
  // Calls a method of the instance without arguments; false when it threw (reported).
  bool CallMethod(const zemra::MethodInfo* method);
  // The parameterless instance method of that name in the script class or its bases, called; false when
  // there is none.
  bool CallMethodByName(const char* name);
  // Main and Start, once in the behaviour's life, before its first update or render call.
  void EnsureStarted();
  // The render loop's OnRenderObject call and a camera's image effect (source and destination render
  // textures).
  void CallOnRenderObject();
  void RenderImageFilter(Object* source, Object* destination);
  // The GUI manager's call: (0, 0) for behaviours without GUI layout, (1, 0) in its layout pass. Whether
  // the current event was used.
  bool DoGUI(int layoutMode, int secondMode);
  void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
  bool GetUseGUILayout() const { return m_UseGUILayout; }
  // The audio module builds a game object's filter chain from these: the DSP of the script's
  // OnAudioFilterRead, made on demand (null without the audio module, the method or an active game object),
  // or only when it exists already.
  AudioDSP* GetOrCreateAudioFilterDSP();
  AudioDSP* GetAudioFilterDSP() const;
  // The asset collector asks before unloading a scriptable object (OnDisable for one). Whether the instance
  // still lives afterwards; true without an instance or script.
  bool WillUnloadScriptableObject();

  // The message handlers registered for class 114.
  static void DeliverMessage(Object* receiver, int messageID, MessageData& data);
  static bool CanHandleMessage(Object* receiver, int messageID, MessageData& data);

  // --- Script binding.
  // Binds the behaviour to a script asset (a given instance becomes the script object); the same script
  // again rebuilds nothing.
  void SetScript(PPtr<ScriptAsset> script, zemra::Object* instance = nullptr);
  // Binds it to a managed class through the class's registered script, reporting a class that cannot be used.
  void SetScriptClass(const zemra::ClassInfo* klass, zemra::Object* instance = nullptr);
  PPtr<ScriptAsset> GetScript() const { return m_Script; }
  // Leaves the managers, replaces the instance, and joins them again (OnDisable for the old instance,
  // OnEnable for the new one; Awake and Start never twice).
  void RebuildScriptInstance(const zemra::ClassInfo* klass, zemra::Object* instance);
  void CreateScriptInstance(const zemra::ClassInfo* klass, zemra::Object* instance, ScriptAsset* script);
  // Disconnects the instance (scripts holding it see a destroyed object) and drops the cache.
  void ReleaseScriptInstance();
  // The script class; while playing, a missing one is warned about.
  const zemra::ClassInfo* CheckScriptClass();
  // The clone's binding: the source's script, else its class, with a new instance.
  void CopyScriptFrom(const ScriptBehaviour& source);
  // Reset, SetDefaults and the awake of an object created from code.
  void ResetForNewInstance();
  // The cache's script type; -1 without a cache.
  int GetScriptType() const;
  // The script asset's class name when the script resolves without loading, else the cache class's name.
  std::string GetScriptClassName() const;
  std::string GetScriptFullName() const;
  bool IsDestroying() const { return m_IsDestroying; }

  // --- Delayed invokes: the parameterless method of that name after time seconds, repeated every repeatRate
  // seconds unless it is 0. A rate not above 0.00001 raises into the calling script and schedules nothing.
  void InvokeDelayed(zemra::String* methodName, float time, float repeatRate);
  // Cancels every pending invoke of exactly that name (letter case counts).
  void CancelInvoke(zemra::String* methodName);

 protected:
  void AddToManager() override;
  void RemoveFromManager() override;

 private:
  static void DelayedStart(Object* behaviour, void* userData);
  static void InvokeDelayedCallback(Object* behaviour, void* methodName);
  static void RenderImageFilterCallback(Object* behaviour, Object* source, Object* destination);

  // Whether the instance still points at its native object (a script call may have destroyed it).
  static bool IsInstanceAlive(zemra::Object* instance);
  // The entry of the method table; null without an instance, for an empty entry and beyond the table.
  const zemra::MethodInfo* GetMethod(int index) const {
    return static_cast<unsigned>(index) < m_MethodCount ? m_Methods[index] : nullptr;
  }
  bool HasMethod(int index) const { return GetMethod(index) != nullptr; }
  bool IsGameObjectActive() const;
  bool IsScriptableObjectType() const;
  // Form 1 of the calls: the exception is reported and the caller carries on.
  void CallMethodReportingException(const zemra::MethodInfo* method, zemra::Object* instance);
  void CallUpdateMethod(int index);
  void CallAwake();
  void CallOnDisableAndInternal();
  void AddToBehaviourManagers();
  void AddRenderAndAudioHooks();
  void SetAudioFilterBypass(bool bypass);
  void EnsureScriptCache(const zemra::ClassInfo* klass, ScriptAsset* script);
  void ConnectInstance(zemra::Object* instance);
  void Deliver(int messageID, MessageData& data);
  zemra::Object* ConvertCollisionForScripting(const MessageData& data) const;

  PPtr<ScriptAsset> m_Script;
  std::string m_Name;
  ScriptAssetCache* m_Cache = nullptr;                  // one reference held
  const zemra::MethodInfo* const* m_Methods = nullptr;  // the cache's table while an instance exists
  unsigned m_MethodCount = 0;
  BehaviourListNode m_UpdateNode{this};
  BehaviourListNode m_FixedUpdateNode{this};
  BehaviourListNode m_LateUpdateNode{this};
  BehaviourListNode m_GUINode{this};
  BehaviourListNode m_RenderObjectNode{this};
  ObjectGUIState* m_ObjectGUIState = nullptr;  // made by the GUI on first use
  AudioCustomFilter* m_AudioFilter = nullptr;  // made by the audio module for OnAudioFilterRead
  bool m_DidAwake = false;
  bool m_DidStart = false;
  bool m_UseGUILayout = true;
  bool m_IsDestroying = false;
};
