#include "ScriptingApi/Core/WWW.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(WWW*, zemra::String*, zemra::Array<uint8_t>*, zemra::Array<zemra::String>*)>
    s_InitWWW("OrvexEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
zemra::InternalCallSite<void(WWW*, zemra::String*, int32_t, uint32_t)> s_CachedWWW(
    "OrvexEngine.WWW::.ctor(System.String,System.Int32,System.UInt32)");
zemra::InternalCallSite<void(WWW*, bool)> s_DestroyWWW("OrvexEngine.WWW::DestroyWWW(System.Boolean)");
zemra::InternalCallSite<bool(WWW*)> s_WWWIsDone("OrvexEngine.WWW::get_isDone()");
zemra::InternalCallSite<float(WWW*)> s_WWWProgress("OrvexEngine.WWW::get_progress()");
zemra::InternalCallSite<zemra::Ref<zemra::String>(WWW*)> s_WWWError("OrvexEngine.WWW::get_error()");
zemra::InternalCallSite<zemra::Ref<zemra::Array<uint8_t>>(WWW*)> s_WWWBytes("OrvexEngine.WWW::get_bytes()");
zemra::InternalCallSite<zemra::Ref<zemra::String>(WWW*)> s_WWWUrl("OrvexEngine.WWW::get_url()");
zemra::InternalCallSite<zemra::Ref<AssetBundle>(WWW*)> s_WWWAssetBundle("OrvexEngine.WWW::get_assetBundle()");
zemra::InternalCallSite<void(WWW*, ThreadPriority)> s_WWWThreadPriority(
    "OrvexEngine.WWW::set_threadPriority(OrvexEngine.ThreadPriority)");
zemra::InternalCallSite<zemra::Ref<zemra::String>(WWW*)> s_WWWResponseHeaders(
    "OrvexEngine.WWW::get_responseHeadersString()");
}  // namespace

WWW::WWW(zemra::String* url) {
  InitWWW(url, nullptr, nullptr);
}

WWW::WWW(zemra::String* url, zemra::Array<uint8_t>* postData) {
  InitWWW(url, postData, nullptr);
}

WWW::WWW(zemra::String* url, zemra::Array<uint8_t>* postData, zemra::Array<zemra::String>* headers) {
  InitWWW(url, postData, headers);
}

// Nothing may leave a destructor: a handle already disposed has nothing to release.
WWW::~WWW() {
  if (m_Ptr != 0) DestroyWWW(false);
}

zemra::Ref<WWW> WWW::LoadFromCacheOrDownload(zemra::String* url, int32_t version, uint32_t crc) {
  auto request = zemra::MakeRef<WWW>(EngineMade{});
  s_CachedWWW(request.Get(), url, version, crc);
  return request;
}

bool WWW::get_isDone() {
  return s_WWWIsDone(this);
}
float WWW::get_progress() {
  return s_WWWProgress(this);
}
zemra::Ref<zemra::String> WWW::get_error() {
  return s_WWWError(this);
}
zemra::Ref<zemra::Array<uint8_t>> WWW::get_bytes() {
  return s_WWWBytes(this);
}
zemra::Ref<zemra::String> WWW::get_url() {
  return s_WWWUrl(this);
}
zemra::Ref<AssetBundle> WWW::get_assetBundle() {
  return s_WWWAssetBundle(this);
}
void WWW::set_threadPriority(ThreadPriority priority) {
  s_WWWThreadPriority(this, priority);
}
zemra::Ref<zemra::String> WWW::get_responseHeadersString() {
  return s_WWWResponseHeaders(this);
}
void WWW::Dispose() {
  DestroyWWW(true);
}
void WWW::InitWWW(zemra::String* url, zemra::Array<uint8_t>* postData, zemra::Array<zemra::String>* headers) {
  s_InitWWW(this, url, postData, headers);
}
void WWW::DestroyWWW(bool cancel) {
  s_DestroyWWW(this, cancel);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::ThreadPriority, "OrvexEngine", "ThreadPriority") {}
ZEMRA_REFLECT(OrvexEngine::WWW, "OrvexEngine", "WWW") {
  r.Field("m_Ptr", &OrvexEngine::WWW::m_Ptr, zemra::kFieldPrivate);
}
