#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>

#include "Classes/EngineModules.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"

namespace {

// The names of the engine classes written in the engine's folders: every ORVEX_CLASS line of a header.
std::set<std::string> FindWrittenClasses() {
  const std::regex classLine(R"(^\s+ORVEX_CLASS\((\w+)\s*,)");
  std::set<std::string> names;
  for (const char* folder : {"Runtime", "Classes", "Platform", "ScriptingApi", "Game", "Kits"}) {
    const std::filesystem::path root = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream file(entry.path());
      std::smatch match;
      for (std::string line; std::getline(file, line);) {
        if (std::regex_search(line, match, classLine)) names.insert(match[1]);
      }
    }
  }
  return names;
}

// The C++ class of the object without its namespaces ("PlaceholderOf<...>" for a placeholder).
std::string DynamicClassName(const Object& object) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 ? demangled.get() : typeid(object).name();
  if (name.find('<') == std::string::npos) name = name.substr(name.rfind(':') + 1);
  return name;
}

class EngineModulesEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    InitializeEngine(EngineClassLibraries());
  }
};

testing::Environment* const g_EngineModulesEnvironment =
    testing::AddGlobalTestEnvironment(new EngineModulesEnvironment);

// A class written anywhere in the tree but missing from its library's registration function, or a library
// missing from the module list, would still be produced as its placeholder.
TEST(EngineModules, EveryWrittenClassIsRegisteredAndProducedAsItself) {
  const std::set<std::string> written = FindWrittenClasses();
  ASSERT_TRUE(written.count("GameObject") != 0 && written.count("AssemblyManager") != 0);
  for (const std::string& name : written) {
    SCOPED_TRACE(name);
    const int classID = Object::StringToClassID(name);
    const ClassInfo* info = Object::GetClassInfo(classID);
    ASSERT_NE(nullptr, info);
    EXPECT_FALSE(info->isPlaceholder);
    if (info->isAbstract) continue;
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(name, DynamicClassName(*object));
    Object::DestroySingleObject(object);
  }
}

TEST(EngineModules, AnUnwrittenClassIsAPlaceholderOfItsNearestWrittenAncestor) {
  const ClassInfo* camera = Object::GetClassInfo(ClassID::Camera);
  ASSERT_NE(nullptr, camera);
  EXPECT_TRUE(camera->isPlaceholder);
  EXPECT_TRUE(Object::IsDerivedFrom(ClassID::Camera, ClassID::Behaviour));
  Object* object = Object::Produce(ClassID::Camera, 0, kMemBaseObject, kCreateObjectDefault);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(ClassID::Camera, object->GetClassIDVirtual());
  EXPECT_EQ("PlaceholderOf<Behaviour>", DynamicClassName(*object));
  Object::DestroySingleObject(object);
}

}  // namespace
