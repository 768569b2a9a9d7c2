#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/WWW.h"

// The native side of OrvexEngine.WWW: the engine's web requests. The managed object holds one reference to
// its request; every member but InitWWW, the cached constructor and DestroyWWW raises
// System.NullReferenceException "WWW class has already been disposed." once that reference is gone.
namespace WWWBindings {
// Starts the request. Header names and values are taken in pairs; a pair whose name or value holds a carriage
// return or a line feed is refused (reported, not sent), so a script cannot add header lines of its own.
void InitWWW(OrvexEngine::WWW* self, zemra::String* url, zemra::Array<uint8_t>* postData,
             zemra::Array<zemra::String>* headers);
// A cached download of an asset bundle.
void Construct(OrvexEngine::WWW* self, zemra::String* url, int32_t version, uint32_t crc);
void DestroyWWW(OrvexEngine::WWW* self, bool cancel);
bool get_isDone(OrvexEngine::WWW* self);
float get_progress(OrvexEngine::WWW* self);
zemra::Ref<zemra::String> get_error(OrvexEngine::WWW* self);
zemra::Ref<zemra::Array<uint8_t>> get_bytes(OrvexEngine::WWW* self);
zemra::Ref<zemra::String> get_url(OrvexEngine::WWW* self);
// The bundle of a request whose data is available, as its wrapper; null otherwise.
zemra::Ref<OrvexEngine::AssetBundle> get_assetBundle(OrvexEngine::WWW* self);
void set_threadPriority(OrvexEngine::WWW* self, OrvexEngine::ThreadPriority priority);
zemra::Ref<zemra::String> get_responseHeadersString(OrvexEngine::WWW* self);
}  // namespace WWWBindings
