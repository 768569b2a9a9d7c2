#include "Runtime/Scripting/Runtime/Image.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"

namespace zemra {

namespace {
std::string AssemblyNameOf(const std::string& fileName) {
  for (const char* extension : {".dll", ".exe"}) {
    const std::string suffix(extension);
    if (fileName.size() > suffix.size() &&
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0)
      return fileName.substr(0, fileName.size() - suffix.size());
  }
  return fileName;
}

// Namespace and name joined by a character no name contains.
std::string LookupKey(std::string_view nameSpace, std::string_view name) {
  std::string key;
  key.reserve(nameSpace.size() + name.size() + 1);
  key.append(nameSpace);
  key.push_back('\0');
  key.append(name);
  return key;
}
}  // namespace

Image::Image(std::string fileName)
    : m_FileName(std::move(fileName)), m_AssemblyName(AssemblyNameOf(m_FileName)) {}

const ClassInfo* Image::FindClass(std::string_view nameSpace, std::string_view name) const {
  Mutex::AutoLock lock(detail::GetRuntimeState().lock);
  const auto found = m_ByName.find(LookupKey(nameSpace, name));
  return found != m_ByName.end() ? found->second : nullptr;
}

void Image::Insert(const ClassInfo* klass) {
  const bool added = m_ByName.emplace(LookupKey(klass->GetNamespace(), klass->GetName()), klass).second;
  ORVEX_ASSERT(added && "two classes of one image share a namespace and name");
  m_Classes.push_back(klass);
}

}  // namespace zemra
