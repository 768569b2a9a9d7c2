#include "ScriptingApi/Core/Serialization.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

ZEMRA_REFLECT(OrvexEngine::SerializeField, "OrvexEngine", "SerializeField") {}
ZEMRA_REFLECT(OrvexEngine::SerializePrivateVariables, "OrvexEngine", "SerializePrivateVariables") {}
ZEMRA_REFLECT(OrvexEngine::ISerializationCallbackReceiver, "OrvexEngine", "ISerializationCallbackReceiver") {
  ZEMRA_METHOD(OnBeforeSerialize);
  ZEMRA_METHOD(OnAfterDeserialize);
}
