#include "Runtime/Bindings/WWWBindings.h"

#include <cstring>
#include <string>

#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace WWWBindings {

namespace {

constexpr const char* kCachedDataMessage =
    "WWWCached data can only be accessed using the assetBundle property!";
constexpr int kAccessAllowed = 1;

::WWW& RequestOf(OrvexEngine::WWW* self) {
  const intptr_t request = self != nullptr ? self->GetNativeRequest() : 0;
  if (request == 0) Scripting::RaiseNullExceptionObject("WWW class has already been disposed.");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the managed field holds the request's address
  return *reinterpret_cast<::WWW*>(request);
}

bool HoldsLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

HeaderMap HeaderMapFrom(zemra::Array<zemra::String>* headers) {
  HeaderMap map;
  if (headers == nullptr) return map;
  for (int32_t i = 0; i + 1 < headers->GetLength(); i += 2) {
    std::string name = Scripting::StringToCpp((*headers)[i].Get());
    std::string value = Scripting::StringToCpp((*headers)[i + 1].Get());
    if (HoldsLineBreak(name) || HoldsLineBreak(value)) {
      ErrorString("WWW: a request header holding a line break was refused: " + name);
      continue;
    }
    map[std::move(name)] = std::move(value);
  }
  return map;
}

zemra::Ref<zemra::String> ManagedText(const char* text) {
  return zemra::String::FromUtf8(text != nullptr ? text : "");
}

}  // namespace

void InitWWW(OrvexEngine::WWW* self, zemra::String* url, zemra::Array<uint8_t>* postData,
             zemra::Array<zemra::String>* headers) {
  const std::string address = Scripting::StringToCpp(url);
  const HeaderMap map = HeaderMapFrom(headers);
  const void* body = postData != nullptr ? static_cast<const void*>(postData->Data()) : nullptr;
  const int length = postData != nullptr ? postData->GetLength() : -1;
  ::WWW* request = ::WWW::Create(address.c_str(), body, length, map, false, 0, 0);
  self->SetNativeRequest(reinterpret_cast<intptr_t>(request));
}

void Construct(OrvexEngine::WWW* self, zemra::String* url, int32_t version, uint32_t crc) {
  const std::string address = Scripting::StringToCpp(url);
  ::WWW* request = WWWCached::Create(address.c_str(), version, crc);
  self->SetNativeRequest(reinterpret_cast<intptr_t>(request));
}

void DestroyWWW(OrvexEngine::WWW* self, bool cancel) {
  const intptr_t handle = self != nullptr ? self->GetNativeRequest() : 0;
  if (handle == 0) return;
  self->SetNativeRequest(0);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the managed field held the request's address
  auto* request = reinterpret_cast<::WWW*>(handle);
  if (cancel) request->Cancel();
  request->Release();
}

bool get_isDone(OrvexEngine::WWW* self) {
  return RequestOf(self).IsDone();
}

float get_progress(OrvexEngine::WWW* self) {
  return RequestOf(self).GetProgress();
}

zemra::Ref<zemra::String> get_error(OrvexEngine::WWW* self) {
  const char* error = RequestOf(self).GetError();
  if (error == nullptr || error[0] == '\0') return nullptr;
  return ManagedText(error);
}

zemra::Ref<zemra::Array<uint8_t>> get_bytes(OrvexEngine::WWW* self) {
  ::WWW& request = RequestOf(self);
  if (request.GetKind() == ::WWW::kCachedRequest) {
    ErrorString(kCachedDataMessage);
    return nullptr;
  }
  if (request.GetSecurityPolicy() != kAccessAllowed)
    Scripting::RaiseSecurityException("No valid crossdomain policy available to allow access");
  if (!request.IsDone()) return zemra::Array<uint8_t>::New(0);
  const uint8_t* data = request.GetData();
  const uint32_t size = data != nullptr ? request.GetSize() : 0;
  auto bytes = zemra::Array<uint8_t>::New(static_cast<int32_t>(size));
  if (size != 0) std::memcpy(bytes->Data(), data, size);
  return bytes;
}

zemra::Ref<zemra::String> get_url(OrvexEngine::WWW* self) {
  return ManagedText(RequestOf(self).GetUrl());
}

zemra::Ref<OrvexEngine::AssetBundle> get_assetBundle(OrvexEngine::WWW* self) {
  return BindingsInternal::WrapperAs<OrvexEngine::AssetBundle>(GetAssetBundleFromWWW(RequestOf(self)));
}

void set_threadPriority(OrvexEngine::WWW* self, OrvexEngine::ThreadPriority priority) {
  RequestOf(self).SetThreadPriority(static_cast<int>(priority));
}

zemra::Ref<zemra::String> get_responseHeadersString(OrvexEngine::WWW* self) {
  return ManagedText(RequestOf(self).GetResponseHeaders().c_str());
}

}  // namespace WWWBindings
