#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Core/AssetBundle.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// Priority of the engine thread that loads a request's data.
enum class ThreadPriority : int32_t {
  Low = 0,
  BelowNormal = 1,
  Normal = 2,
  High = 4,
};

// One web request of the engine: a GET by URL, a POST of bytes with extra headers, or a cached download of an
// asset bundle. The transfer starts when the object is made; poll isDone or yield the object from a
// coroutine, then read the results. Only http and https (and file, for local data) are fetched; an HTTP error
// status shows in error. After Dispose every member but the static ones raises
// System.NullReferenceException "WWW class has already been disposed.".
class WWW : public zemra::Object {
  ZEMRA_CLASS(WWW, zemra::Object)

 public:
  // A GET.
  explicit WWW(zemra::String* url);
  // A POST of the bytes when there is at least one, else a GET.
  WWW(zemra::String* url, zemra::Array<uint8_t>* postData);
  // The same with extra request headers as name, value pairs (an unpaired last element is ignored; a name or
  // value holding a line break is refused).
  WWW(zemra::String* url, zemra::Array<uint8_t>* postData, zemra::Array<zemra::String>* headers);
  // The finalizer: releases the native request without cancelling it.
  ~WWW() override;

  // A cached download of the asset bundle at the URL in that version.
  static zemra::Ref<WWW> LoadFromCacheOrDownload(zemra::String* url, int32_t version, uint32_t crc = 0);

  bool get_isDone();
  float get_progress();
  // Null while there is no error.
  zemra::Ref<zemra::String> get_error();
  // A new copy of the body on every call; empty while the request runs.
  zemra::Ref<zemra::Array<uint8_t>> get_bytes();
  zemra::Ref<zemra::String> get_url();
  // The downloaded bundle (blocking until the request is done); null when the data is not a bundle.
  zemra::Ref<AssetBundle> get_assetBundle();
  void set_threadPriority(ThreadPriority priority);
  // The raw response headers, one "Name: value" line each.
  zemra::Ref<zemra::String> get_responseHeadersString();
  // Cancels the transfer and releases the native request; a second call does nothing.
  void Dispose();

  // A handle without a request, for the engine to fill (LoadFromCacheOrDownload).
  struct EngineMade {};
  explicit WWW(EngineMade) {}

  intptr_t GetNativeRequest() const { return m_Ptr; }
  void SetNativeRequest(intptr_t request) { m_Ptr = request; }

  // The internal calls behind the members above.
  void InitWWW(zemra::String* url, zemra::Array<uint8_t>* postData, zemra::Array<zemra::String>* headers);
  void DestroyWWW(bool cancel);

 private:
  intptr_t m_Ptr = 0;
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::ThreadPriority);
