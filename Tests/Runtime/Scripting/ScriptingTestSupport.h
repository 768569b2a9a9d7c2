#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptingManager.h"

// The managed side the bridge tests run against: a small engine assembly ("OrvexEngine.dll") with the API
// classes the bridge looks up by name, a game assembly ("Assembly-CSharp.dll") with script classes, and a
// second engine assembly ("OrvexEngineLite.dll") whose stack-trace utility lacks PostprocessStacktrace.
// The environment starts the object core and the script runtime once per binary.
namespace bridgetest {

// Managed classes of the test engine assembly (namespace "OrvexEngine" unless said otherwise), over the
// engine's own wrapper class OrvexEngine.Object.
class Component : public OrvexEngine::Object {
  ZEMRA_CLASS(Component, OrvexEngine::Object)
};
class Behaviour : public Component {
  ZEMRA_CLASS(Behaviour, Component)
};
class ScriptBehaviour : public Behaviour {
  ZEMRA_CLASS(ScriptBehaviour, Behaviour)
};
class ScriptableObject : public OrvexEngine::Object {
  ZEMRA_CLASS(ScriptableObject, OrvexEngine::Object)
};
class Transform : public Component {
  ZEMRA_CLASS(Transform, Component)

 public:
  // A member that needs its engine object, as every API member with an internal call does.
  void Poke();
};
// An API class with no engine class of its name.
class Gizmo : public Component {
  ZEMRA_CLASS(Gizmo, Component)
};
// Namespace "OrvexEngine.Audio".
class AudioSource : public Behaviour {
  ZEMRA_CLASS(AudioSource, Behaviour)
};

// What the neighbour modules hand to scripts: the images of an image effect, a collision, and the GUI
// utility around each OnGUI call (its calls are recorded as "GUIUtility <method>" in HeardMessages).
class RenderTexture : public OrvexEngine::Object {
  ZEMRA_CLASS(RenderTexture, OrvexEngine::Object)
};
class Collision : public zemra::Object {
  ZEMRA_CLASS(Collision, zemra::Object)
};
class GUIUtility : public zemra::Object {
  ZEMRA_CLASS(GUIUtility, zemra::Object)

 public:
  static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t layoutMode);
  static void EndGUI(int32_t layoutMode);
  // The GUI's own exit exception is not among the test's: every exception is the script's to report.
  static bool EndGUIFromException(zemra::Exception* exception);
};

// What coroutines yield; the engine reads the first field of a wait and of a handle.
class Coroutine : public zemra::Object {
  ZEMRA_CLASS(Coroutine, zemra::Object)

 public:
  Coroutine() = default;
  // The finalizer, as the engine assembly's: the engine lets go of the record.
  ~Coroutine() override;
  intptr_t m_Ptr = 0;
};
class WaitForSeconds : public zemra::Object {
  ZEMRA_CLASS(WaitForSeconds, zemra::Object)

 public:
  explicit WaitForSeconds(float seconds) : m_Seconds(seconds) {}
  float m_Seconds;
};
class WaitForFixedUpdate : public zemra::Object {
  ZEMRA_CLASS(WaitForFixedUpdate, zemra::Object)
};
class WaitForEndOfFrame : public zemra::Object {
  ZEMRA_CLASS(WaitForEndOfFrame, zemra::Object)
};

// What coroutines wait for that the engine completes: the first field holds the native operation or request.
class ManagedAsyncOperation : public zemra::Object {
  ZEMRA_CLASS(ManagedAsyncOperation, zemra::Object)

 public:
  intptr_t m_Ptr = 0;
};
class ManagedWWW : public zemra::Object {
  ZEMRA_CLASS(ManagedWWW, zemra::Object)

 public:
  intptr_t m_Ptr = 0;
};

// What the managed StackTraceUtility of the test assembly answers, and what it was asked.
struct StackTraceScript {
  std::string stackTrace;        // ExtractStackTrace's result
  bool currentFrames = false;    // ExtractStackTrace answers the managed frames of the moment instead
  bool throwOnExtract = false;   // ExtractStackTrace throws
  std::string logInsideExtract;  // ExtractStackTrace logs this text first (when not empty)
  bool throwOnPostprocess = false;
  bool throwOnExtractStrings = false;
  // Process-wide record of "SetProjectFolder:<folder>" and "Postprocess:<text>" calls, in order.
  std::vector<std::string> events;
};
StackTraceScript& GetStackTraceScript();
// Clears the answers (not the event record).
void ResetStackTraceScript();
// How often UnhandledExceptionHandler.RegisterUECatcher ran.
int GetCatcherRegistrations();
// What SetupCoroutine.InvokeMember was asked: "<method>(<argument class>)", in order.
std::vector<std::string>& GetReflectionCalls();

// A scripting manager over the given assemblies, loaded as the engine loads it: assemblies, common
// classes, class table. Enters itself as context slot 5 while it lives.
class TestScriptingManager : public ScriptingManager {
 public:
  explicit TestScriptingManager(std::vector<std::string> assemblyNames);
  const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
};

// Fixture with the usual manager (the test engine assembly, an empty name and the game assembly).
class BridgeTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TestScriptingManager* manager = nullptr;
};

const zemra::ClassInfo* FindGameClass(const char* name);

}  // namespace bridgetest
