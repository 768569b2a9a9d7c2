#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zemra {

class ClassInfo;
class ScriptRuntime;
namespace detail {
class ClassRegistrar;
}

// The classes of one assembly ("mscorlib.dll", "OrvexEngine.dll", "Assembly-CSharp.dll"), in registration
// order. An assembly's registration list fills its image when the assembly is first opened.
class Image {
 public:
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // "OrvexEngine.dll".
  const char* GetFileName() const { return m_FileName.c_str(); }
  // The assembly name: the file name without ".dll" or ".exe" ("OrvexEngine").
  const char* GetAssemblyName() const { return m_AssemblyName.c_str(); }
  // Null when the image has no class of that namespace and name.
  const ClassInfo* FindClass(std::string_view nameSpace, std::string_view name) const;
  const std::vector<const ClassInfo*>& GetClasses() const { return m_Classes; }

  // Registers T in this image: runs its reflect list and makes it findable. The parent class must be
  // registered first (in this image or an earlier one). Defined in Reflect.h.
  template <class T>
  const ClassInfo& Add();

 private:
  friend class ScriptRuntime;
  friend class detail::ClassRegistrar;
  explicit Image(std::string fileName);
  void Insert(const ClassInfo* klass);

  std::string m_FileName;
  std::string m_AssemblyName;
  std::vector<const ClassInfo*> m_Classes;
  std::map<std::string, const ClassInfo*, std::less<>> m_ByName;
};

}  // namespace zemra
