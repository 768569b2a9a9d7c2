#include <gtest/gtest.h>

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"
#include "Tests/Support/LogCapture.h"

// Test-only managed classes, registered the way game classes register.
namespace registration {

enum class Team : uint8_t { kRed, kBlue };

struct Stats {
  int32_t attack = 0;
  float defense = 0.0f;
};

}  // namespace registration

ZEMRA_VALUE_TYPE(registration::Team);
ZEMRA_VALUE_TYPE(registration::Stats);

namespace registration {

using namespace zemra;

class Marker : public Attribute {
  ZEMRA_CLASS(Marker, Attribute)

 public:
  Marker() = default;
  explicit Marker(int32_t value) : value(value) {}
  int32_t value = 0;
};

class IHittable : public virtual Interface {
  ZEMRA_INTERFACE(IHittable)

 public:
  virtual int32_t Hit(int32_t damage) = 0;

 protected:
  ~IHittable() = default;
};

class Entity : public Object {
  ZEMRA_CLASS(Entity, Object)

 public:
  int32_t health = 100;
  float speed = 1.5f;
  Ref<String> name;
  Team team = Team::kBlue;
  Stats stats;
  static int32_t s_Count;

  int32_t Damage(int32_t amount) { return health -= amount; }
  int32_t Damage(float fraction) { return health = static_cast<int32_t>(float(health) * fraction); }
  virtual Ref<String> Describe() { return String::FromUtf8("entity"); }
  bool SetAlive(bool alive) { return alive; }
  void Rename(String* newName) { name = newName; }
  void Boost(Stats& boosted) { boosted.attack += 1; }
  static int32_t Count() { return s_Count; }
};
int32_t Entity::s_Count = 3;

class Player final : public Entity, public IHittable {
  ZEMRA_CLASS(Player, Entity)

 public:
  int32_t level = 1;
  int32_t Hit(int32_t damage) override { return Damage(damage); }
  Ref<String> Describe() override { return String::FromUtf8("player"); }
};

class Pickup : public Object {
  ZEMRA_CLASS(Pickup, Object)

 public:
  virtual void Take() = 0;
};

// Drops the last outside reference to itself while one of its methods runs.
class SelfReleasing : public Object {
  ZEMRA_CLASS(SelfReleasing, Object)

 public:
  static Ref<SelfReleasing> s_Holder;
  static bool s_Destroyed;
  ~SelfReleasing() override { s_Destroyed = true; }
  bool DropHolder() {
    s_Holder.Reset();
    return s_Destroyed;
  }
};
Ref<SelfReleasing> SelfReleasing::s_Holder;
bool SelfReleasing::s_Destroyed = false;

// The same namespace and name in two images, and a name the core library has.
class ShadowFirst : public Object {
  ZEMRA_CLASS(ShadowFirst, Object)
};
class ShadowSecond : public Object {
  ZEMRA_CLASS(ShadowSecond, Object)
};
class FakeString : public Object {
  ZEMRA_CLASS(FakeString, Object)
};

ZEMRA_REFLECT(Marker, "Game", "MarkerAttribute") {}
ZEMRA_REFLECT(IHittable, "Game", "IHittable") {
  r.Method("Hit", &IHittable::Hit);
}
ZEMRA_REFLECT(Entity, "Game", "Entity") {
  r.Attribute<Marker>(7);
  r.Field("health", &Entity::health);
  r.Field("speed", &Entity::speed, kFieldPrivate).Attribute<Marker>(1);
  r.Field("name", &Entity::name);
  r.Field("team", &Entity::team);
  r.Field("stats", &Entity::stats);
  r.Field("s_Count", &Entity::s_Count);
  r.Method("Damage", static_cast<int32_t (Entity::*)(int32_t)>(&Entity::Damage));
  r.Method("Damage", static_cast<int32_t (Entity::*)(float)>(&Entity::Damage));
  r.Method("Describe", &Entity::Describe);
  r.Method("SetAlive", &Entity::SetAlive).Attribute<Marker>();
  r.Method("Rename", &Entity::Rename);
  r.Method("Boost", &Entity::Boost);
  r.Method("Count", &Entity::Count);
}
ZEMRA_REFLECT(Player, "Game", "Player") {
  r.Implements<IHittable>();
  r.Field("level", &Player::level);
  r.Method("Hit", &Player::Hit);
  r.Method("Describe", &Player::Describe);
}
ZEMRA_REFLECT(Pickup, "Game", "Pickup") {}
ZEMRA_REFLECT(SelfReleasing, "Game", "SelfReleasing") {
  r.Method("DropHolder", &SelfReleasing::DropHolder);
}
ZEMRA_REFLECT(ShadowFirst, "Game", "Shadow") {}
ZEMRA_REFLECT(ShadowSecond, "Game", "Shadow") {}
ZEMRA_REFLECT(FakeString, "System", "String") {}

void RegisterGame(Image& image) {
  image.Add<Marker>();
  image.Add<Team>();
  image.Add<Stats>();
  image.Add<IHittable>();
  image.Add<Entity>();
  image.Add<Player>();
  image.Add<Pickup>();
  image.Add<SelfReleasing>();
  image.Add<ShadowFirst>();
  image.Add<FakeString>();
}

void RegisterSecond(Image& image) {
  image.Add<ShadowSecond>();
}

}  // namespace registration

ZEMRA_REFLECT_VALUE(registration::Team, "Game", "Team") {}
ZEMRA_REFLECT_VALUE(registration::Stats, "Game", "Stats") {
  r.Serializable();
  r.Field("attack", &registration::Stats::attack);
  r.Field("defense", &registration::Stats::defense);
}

namespace registration {
namespace {

class Registration : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    m_Game = test::OpenImage("Registration-Game.dll", &RegisterGame);
    m_Second = test::OpenImage("Registration-Second.dll", &RegisterSecond);
    ASSERT_NE(nullptr, m_Game);
    ASSERT_NE(nullptr, m_Second);
  }

  std::vector<std::string> FieldNames(const ClassInfo* klass) {
    std::vector<std::string> names;
    for (const FieldInfo* field : klass->GetFields())
      names.emplace_back(field->GetName());
    return names;
  }

  // Invokes and returns the exception class's full name, or "" when none was thrown.
  std::string InvokeForException(const MethodInfo* method, Object* target,
                                 std::span<const InvokeArgument> arguments) {
    Ref<Exception> exception;
    const Ref<Object> result = ScriptRuntime::RuntimeInvoke(method, target, arguments, &exception);
    EXPECT_EQ(nullptr, result.Get());
    return exception ? exception->GetClass()->GetFullName() : std::string();
  }

  Image* m_Game = nullptr;
  Image* m_Second = nullptr;
};

TEST_F(Registration, ClassesAreFoundByImageNamespaceAndName) {
  EXPECT_EQ(ClassOf<Player>(), ScriptRuntime::ClassFromName(m_Game, "Game", "Player"));
  EXPECT_EQ(nullptr, ScriptRuntime::ClassFromName(m_Game, "Other", "Player"));
  EXPECT_EQ(nullptr, ScriptRuntime::ClassFromName(m_Game, "Game", "player"));
  EXPECT_EQ(nullptr, ScriptRuntime::ClassFromName(nullptr, "Game", "Player"));
  EXPECT_EQ(m_Game, ClassOf<Player>()->GetImage());
  EXPECT_STREQ("Registration-Game", m_Game->GetAssemblyName());

  // The core library first, then images in the order they were opened.
  EXPECT_EQ(ClassOf<ShadowFirst>(), ScriptRuntime::FindClass("Game", "Shadow"));
  EXPECT_EQ(ClassOf<ShadowSecond>(), ScriptRuntime::ClassFromName(m_Second, "Game", "Shadow"));
  EXPECT_EQ(ClassOf<String>(), ScriptRuntime::FindClass("System", "String"));
  EXPECT_EQ(ClassOf<FakeString>(), ScriptRuntime::ClassFromName(m_Game, "System", "String"));
  EXPECT_EQ(nullptr, ScriptRuntime::FindClass("Game", "Missing"));

  const std::vector<Image*> images = ScriptRuntime::GetLoadedImages();
  ASSERT_FALSE(images.empty());
  EXPECT_EQ(ScriptRuntime::CorlibImage(), images.front());
  EXPECT_LT(std::find(images.begin(), images.end(), m_Game),
            std::find(images.begin(), images.end(), m_Second));
  EXPECT_EQ(m_Game, ScriptRuntime::OpenAssembly("Registration-Game.dll"));
  EXPECT_EQ(ScriptRuntime::CorlibImage(), ScriptRuntime::OpenAssembly("mscorlib.dll"));
  EXPECT_EQ(nullptr, ScriptRuntime::OpenAssembly("Missing.dll"));
}

TEST_F(Registration, ClassesReportTheirHierarchyAndKind) {
  const ClassInfo* player = ClassOf<Player>();
  const ClassInfo* entity = ClassOf<Entity>();
  const ClassInfo* hittable = ClassOf<IHittable>();
  EXPECT_EQ("Game.Player", player->GetFullName());
  EXPECT_EQ(entity, player->GetParent());
  EXPECT_EQ(std::vector<const ClassInfo*>{hittable}, player->GetInterfaces());
  EXPECT_TRUE(player->IsSubclassOf(player));
  EXPECT_TRUE(player->IsSubclassOf(entity));
  EXPECT_TRUE(player->IsSubclassOf(hittable));
  EXPECT_TRUE(player->IsSubclassOf(ClassOf<Object>()));
  EXPECT_FALSE(entity->IsSubclassOf(player));
  EXPECT_FALSE(entity->IsSubclassOf(hittable));
  EXPECT_FALSE(player->IsSubclassOf(ClassOf<Pickup>()));
  EXPECT_TRUE(hittable->IsSubclassOf(ClassOf<Object>()));
  EXPECT_EQ(nullptr, hittable->GetParent());

  EXPECT_TRUE(player->IsSealed());
  EXPECT_TRUE(player->CanCreateInstance());
  EXPECT_TRUE(ClassOf<Pickup>()->IsAbstract());
  EXPECT_FALSE(ClassOf<Pickup>()->CanCreateInstance());
  EXPECT_TRUE(hittable->IsInterface());
  EXPECT_FALSE(hittable->CanCreateInstance());

  const ClassInfo* team = ClassOf<Team>();
  EXPECT_TRUE(team->IsEnum());
  EXPECT_TRUE(team->IsValueType());
  EXPECT_EQ(ClassOf<uint8_t>(), team->GetElementClass());
  EXPECT_EQ(ClassOf<Enum>(), team->GetParent());
  const ClassInfo* stats = ClassOf<Stats>();
  EXPECT_TRUE(stats->IsSerializable());
  EXPECT_FALSE(stats->IsEnum());
  EXPECT_EQ(stats, stats->GetElementClass());
  EXPECT_EQ(int32_t(sizeof(Stats)), stats->GetValueSize());
  EXPECT_EQ(int32_t(sizeof(void*)), player->GetValueSize());

  struct Case {
    const ClassInfo* klass;
    TypeKind code;
  };
  const Case cases[] = {{ClassOf<int32_t>(), TypeKind::kInt32},
                        {ClassOf<bool>(), TypeKind::kBoolean},
                        {ClassOf<float>(), TypeKind::kSingle},
                        {ClassOf<double>(), TypeKind::kDouble},
                        {ClassOf<char16_t>(), TypeKind::kChar},
                        {ClassOf<IntPtr>(), TypeKind::kIntPtr},
                        {ClassOf<String>(), TypeKind::kString},
                        {ClassOf<Object>(), TypeKind::kObject},
                        {ClassOf<void>(), TypeKind::kVoid},
                        {player, TypeKind::kClass},
                        {hittable, TypeKind::kClass},
                        {stats, TypeKind::kValueType},
                        {team, TypeKind::kValueType},
                        {ClassOf<Array<int32_t>>(), TypeKind::kSZArray},
                        {ClassOf<Array<int32_t, 2>>(), TypeKind::kArray}};
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.klass);
    SCOPED_TRACE(c.klass->GetFullName());
    EXPECT_EQ(c.code, c.klass->GetTypeCode());
  }
}

TEST_F(Registration, ClassesListTheirOwnFieldsInDeclarationOrder) {
  const ClassInfo* entity = ClassOf<Entity>();
  EXPECT_EQ((std::vector<std::string>{"health", "speed", "name", "team", "stats", "s_Count"}),
            FieldNames(entity));
  EXPECT_EQ(std::vector<std::string>{"level"}, FieldNames(ClassOf<Player>()));

  const std::vector<const FieldInfo*>& fields = entity->GetFields();
  EXPECT_EQ(ClassOf<int32_t>(), fields[0]->GetType()->GetClass());
  EXPECT_EQ(ClassOf<float>(), fields[1]->GetType()->GetClass());
  EXPECT_EQ(TypeKind::kString, fields[2]->GetType()->GetKind());
  EXPECT_EQ(ClassOf<Team>(), fields[3]->GetType()->GetClass());
  EXPECT_EQ(entity, fields[0]->GetParent());
  EXPECT_TRUE(fields[0]->IsPublic());
  EXPECT_FALSE(fields[1]->IsPublic());
  EXPECT_TRUE(fields[1]->HasAttribute(ClassOf<Marker>()));
  EXPECT_FALSE(fields[0]->HasAttribute(ClassOf<Marker>()));
  EXPECT_TRUE(fields[5]->IsStatic());
  EXPECT_EQ(fields[0], ClassOf<Player>()->FindField("health"));
  EXPECT_EQ(nullptr, ClassOf<Player>()->FindField("missing"));
}

TEST_F(Registration, FieldAccessorsReachTheTypedStorage) {
  const Ref<Player> player = MakeRef<Player>();
  const ClassInfo* entity = ClassOf<Entity>();
  const FieldInfo* health = entity->FindField("health");
  const FieldInfo* name = entity->FindField("name");

  ASSERT_EQ(&player->health, health->GetValuePointer<int32_t>(player.Get()));
  *health->GetValuePointer<int32_t>(player.Get()) = 42;
  EXPECT_EQ(42, player->health);
  EXPECT_EQ(nullptr, health->GetValuePointer<float>(player.Get()));
  EXPECT_EQ(nullptr, health->GetAddress(nullptr));
  EXPECT_EQ(nullptr, health->GetAddress(String::FromUtf8("not an entity").Get()));
  EXPECT_FALSE(health->IsReference());

  ASSERT_TRUE(name->IsReference());
  const Ref<String> text = String::FromUtf8("hero");
  EXPECT_TRUE(name->SetObject(player.Get(), text.Get()));
  EXPECT_EQ(text, player->name);
  EXPECT_EQ(text.Get(), name->GetObject(player.Get()));
  EXPECT_FALSE(name->SetObject(player.Get(), MakeRef<Entity>().Get()));
  EXPECT_EQ(text, player->name);
  EXPECT_TRUE(name->SetObject(player.Get(), nullptr));
  EXPECT_EQ(nullptr, player->name);

  EXPECT_EQ(&Entity::s_Count, entity->FindField("s_Count")->GetAddress(nullptr));
  const FieldInfo* defense = ClassOf<Stats>()->FindField("defense");
  EXPECT_EQ(&player->stats.defense, defense->GetAddressInValue(&player->stats));
}

TEST_F(Registration, TheFirstOverloadFoundWinsAndFiltersNarrowTheSearch) {
  const ClassInfo* entity = ClassOf<Entity>();
  const ClassInfo* player = ClassOf<Player>();
  const MethodInfo* damageByInt = entity->GetMethods()[0];
  const MethodInfo* count = entity->FindMethod("Count");
  ASSERT_EQ(ClassOf<int32_t>(), damageByInt->GetParameterType(0)->GetClass());

  EXPECT_EQ(damageByInt, entity->FindMethod("Damage"));
  EXPECT_EQ(damageByInt, player->FindMethod("Damage", 1));
  EXPECT_EQ(nullptr, player->FindMethod("Damage", -1, kMethodOwnClassOnly));
  EXPECT_EQ(nullptr, entity->FindMethod("Damage", 2));
  EXPECT_EQ(nullptr, entity->FindMethod("Damage", -1, kMethodWithoutParameters));
  EXPECT_EQ(count, entity->FindMethod("Count", -1, kMethodStaticOnly | kMethodWithoutParameters));
  EXPECT_EQ(nullptr, entity->FindMethod("Count", -1, kMethodInstanceOnly));
  EXPECT_EQ(damageByInt, entity->FindMethod("Damage", -1, kMethodInstanceOnly));
  EXPECT_EQ(player, player->FindMethod("Describe")->GetDeclaringClass());
  EXPECT_EQ(player->FindMethod("Describe"), entity->FindMethod("Describe")->FindOverride(player));
  EXPECT_EQ(entity->FindMethod("Describe"), entity->FindMethod("Describe")->FindOverride(entity));
}

TEST_F(Registration, MethodsDescribeTheirSignature) {
  const ClassInfo* entity = ClassOf<Entity>();
  const MethodInfo* damage = entity->FindMethod("Damage");
  EXPECT_EQ(1, damage->GetParameterCount());
  EXPECT_EQ(nullptr, damage->GetParameterType(1));
  EXPECT_EQ(nullptr, damage->GetParameterType(-1));
  EXPECT_EQ(ClassOf<int32_t>(), damage->GetReturnType()->GetClass());
  EXPECT_TRUE(damage->IsInstance());
  EXPECT_FALSE(damage->ReturnsEnumerator());
  EXPECT_EQ("Game.Entity.Damage (System.Int32)", damage->GetDisplayName());

  const TypeInfo* boosted = entity->FindMethod("Boost")->GetParameterType(0);
  EXPECT_TRUE(boosted->IsByRef());
  EXPECT_EQ("Game.Stats&", boosted->GetName());
  EXPECT_EQ(TypeKind::kVoid, entity->FindMethod("Rename")->GetReturnType()->GetKind());
  EXPECT_EQ(TypeKind::kString, entity->FindMethod("Rename")->GetParameterType(0)->GetKind());
  EXPECT_TRUE(entity->FindMethod("Count")->IsStatic());
  EXPECT_TRUE(entity->FindMethod("SetAlive")->HasAttribute(ClassOf<Marker>()));
  EXPECT_FALSE(entity->FindMethod("Rename")->HasAttribute(ClassOf<Marker>()));
}

TEST_F(Registration, RuntimeInvokeConvertsArgumentsAndResults) {
  const ClassInfo* entity = ClassOf<Entity>();
  const Ref<Player> player = MakeRef<Player>();
  Ref<Exception> exception;

  int32_t amount = 30;
  Ref<Object> result =
      ScriptRuntime::RuntimeInvoke(entity->FindMethod("Damage"), player.Get(), Args(amount), &exception);
  EXPECT_EQ(nullptr, exception);
  EXPECT_EQ(70, Unbox<int32_t>(result.Get()));

  float fraction = 0.5f;
  result = ScriptRuntime::RuntimeInvoke(entity->GetMethods()[1], player.Get(), Args(fraction), &exception);
  EXPECT_EQ(35, Unbox<int32_t>(result.Get()));

  // A managed boolean passed as a 32-bit word: any non-zero value is true.
  int32_t two = 2;
  const InvokeArgument boolArgument[] = {InvokeArgument::Value(ClassOf<bool>(), &two)};
  result =
      ScriptRuntime::RuntimeInvoke(entity->FindMethod("SetAlive"), player.Get(), boolArgument, &exception);
  EXPECT_TRUE(Unbox<bool>(result.Get()));

  const Ref<String> name = String::FromUtf8("renamed");
  result = ScriptRuntime::RuntimeInvoke(entity->FindMethod("Rename"), player.Get(), Args(name), &exception);
  EXPECT_EQ(nullptr, result);
  EXPECT_EQ(name, player->name);

  Stats stats{1, 0.0f};
  ScriptRuntime::RuntimeInvoke(entity->FindMethod("Boost"), player.Get(), Args(stats), &exception);
  EXPECT_EQ(2, stats.attack);

  result = ScriptRuntime::RuntimeInvoke(entity->FindMethod("Count"), nullptr, {}, &exception);
  EXPECT_EQ(3, Unbox<int32_t>(result.Get()));

  result = ScriptRuntime::RuntimeInvoke(entity->FindMethod("Describe"), player.Get(), {}, &exception);
  EXPECT_EQ("player", String::ToUtf8(As<String>(result.Get())));

  int32_t hit = 5;
  result = ScriptRuntime::RuntimeInvoke(ClassOf<IHittable>()->FindMethod("Hit"), player.Get(), Args(hit),
                                        &exception);
  EXPECT_EQ(30, Unbox<int32_t>(result.Get()));
  EXPECT_EQ(nullptr, exception);
}

TEST_F(Registration, RuntimeInvokeRefusesTargetsAndArgumentsThatDoNotFit) {
  const ClassInfo* entity = ClassOf<Entity>();
  const Ref<Player> player = MakeRef<Player>();
  int32_t amount = 10;
  double wide = 1.0;
  Stats stats;
  const InvokeArgument missingValue[] = {InvokeArgument::Value(ClassOf<int32_t>(), nullptr)};
  const Ref<Entity> otherEntity = MakeRef<Entity>();
  const Ref<String> notAnEntity = String::FromUtf8("text");

  struct Case {
    const char* what;
    const MethodInfo* method;
    Object* target;
    std::vector<InvokeArgument> arguments;
    const char* exception;
  };
  const Case cases[] = {
      {"null target", entity->FindMethod("Damage"), nullptr, {Arg(amount)}, "System.NullReferenceException"},
      {"target of another class",
       entity->FindMethod("Damage"),
       notAnEntity.Get(),
       {Arg(amount)},
       "System.InvalidCastException"},
      {"argument of another class",
       entity->FindMethod("Rename"),
       player.Get(),
       {Arg(otherEntity)},
       "System.InvalidCastException"},
      {"no arguments", entity->FindMethod("Damage"), player.Get(), {}, "System.ArgumentException"},
      {"one argument too many",
       entity->FindMethod("Count"),
       nullptr,
       {Arg(amount)},
       "System.ArgumentException"},
      {"missing value argument",
       entity->FindMethod("Damage"),
       player.Get(),
       {missingValue[0]},
       "System.ArgumentNullException"},
      {"no method", nullptr, player.Get(), {}, "System.ArgumentNullException"},
      // Kinds that do not fit: each would read memory as something it is not.
      {"an int for a string",
       entity->FindMethod("Rename"),
       player.Get(),
       {Arg(amount)},
       "System.ArgumentException"},
      {"a string for an int",
       entity->FindMethod("Damage"),
       player.Get(),
       {Arg(notAnEntity)},
       "System.ArgumentException"},
      {"a double for an int",
       entity->FindMethod("Damage"),
       player.Get(),
       {Arg(wide)},
       "System.ArgumentException"},
      {"an int for a struct by reference",
       entity->FindMethod("Boost"),
       player.Get(),
       {Arg(amount)},
       "System.ArgumentException"},
      {"null for a struct",
       entity->FindMethod("Boost"),
       player.Get(),
       {Arg(nullptr)},
       "System.ArgumentException"},
      {"a struct for an object",
       entity->FindMethod("Rename"),
       player.Get(),
       {Arg(stats)},
       "System.ArgumentException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.exception, InvokeForException(c.method, c.target, c.arguments));
  }
  EXPECT_EQ(10, amount);
  EXPECT_EQ(100, player->health);
  EXPECT_EQ(nullptr, player->name);
}

TEST_F(Registration, AKindMismatchNamesTheParameter) {
  const Ref<Player> player = MakeRef<Player>();
  int32_t amount = 1;
  Ref<Exception> exception;
  ScriptRuntime::RuntimeInvoke(ClassOf<Entity>()->FindMethod("Rename"), player.Get(), Args(amount),
                               &exception);
  auto* argument = As<ArgumentException>(exception.Get());
  ASSERT_NE(nullptr, argument);
  EXPECT_EQ("arg0", String::ToUtf8(argument->GetParamName()));
  EXPECT_NE(std::string::npos, argument->GetMessageUtf8().find("takes System.String but was given a value of "
                                                               "System.Int32"));
}

// Random argument kinds against every method of a class: each call runs or raises, none reads past what it
// was given (AddressSanitizer watches).
TEST_F(Registration, RuntimeInvokeWithRandomArgumentKindsRaisesAndNeverCrashes) {
  const Ref<Player> player = MakeRef<Player>();
  const Ref<String> text = String::FromUtf8("text");
  int32_t integer = 3;
  float single = 0.5f;
  double wide = 2.0;
  bool flag = true;
  Stats stats;
  Team team = Team::kRed;
  const InvokeArgument pool[] = {Arg(integer), Arg(single), Arg(wide),   Arg(flag),   Arg(stats),
                                 Arg(team),    Arg(text),   Arg(player), Arg(nullptr)};
  std::vector<const MethodInfo*> methods;
  for (const ClassInfo* klass = ClassOf<Player>(); klass != nullptr; klass = klass->GetParent())
    methods.insert(methods.end(), klass->GetMethods().begin(), klass->GetMethods().end());
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  int ran = 0;
  for (int call = 0; call < 20000; ++call) {
    const MethodInfo* method = methods[next(uint32_t(methods.size()))];
    std::vector<InvokeArgument> arguments(next(3));
    for (InvokeArgument& argument : arguments)
      argument = pool[next(std::size(pool))];
    Ref<Exception> exception;
    ScriptRuntime::RuntimeInvoke(method, player.Get(), arguments, &exception);
    if (!exception) ++ran;
  }
  EXPECT_GT(ran, 0);
}

TEST_F(Registration, RuntimeInvokeKeepsItsTargetAliveForTheCall) {
  SelfReleasing::s_Destroyed = false;
  SelfReleasing::s_Holder = MakeRef<SelfReleasing>();
  Object* target = SelfReleasing::s_Holder.Get();
  Ref<Exception> exception;
  const Ref<Object> destroyedDuringCall = ScriptRuntime::RuntimeInvoke(
      ClassOf<SelfReleasing>()->FindMethod("DropHolder"), target, {}, &exception);
  EXPECT_EQ(nullptr, exception);
  EXPECT_FALSE(Unbox<bool>(destroyedDuringCall.Get()));
  EXPECT_TRUE(SelfReleasing::s_Destroyed);
}

TEST_F(Registration, ObjectNewMakesInstancesWithoutManagedConstructor) {
  const Ref<Object> object = ScriptRuntime::ObjectNew(ClassOf<Player>());
  ASSERT_NE(nullptr, As<Player>(object.Get()));
  EXPECT_EQ(100, As<Player>(object.Get())->health);
  EXPECT_EQ(ClassOf<Player>(), object->GetClass());

  const Ref<Object> boxed = ScriptRuntime::ObjectNew(ClassOf<Stats>());
  EXPECT_EQ(ClassOf<Stats>(), boxed->GetClass());
  EXPECT_EQ(0, Unbox<Stats>(boxed.Get()).attack);

  EXPECT_THROW(ScriptRuntime::ObjectNew(ClassOf<Pickup>()), InvalidOperationException);
  EXPECT_THROW(ScriptRuntime::ObjectNew(ClassOf<IHittable>()), InvalidOperationException);
  EXPECT_THROW(ScriptRuntime::ObjectNew(ClassOf<String>()), InvalidOperationException);
  EXPECT_THROW(ScriptRuntime::ObjectNew(nullptr), ArgumentNullException);
  EXPECT_EQ(nullptr, ScriptRuntime::ObjectNewOrNull(ClassOf<Pickup>()));
  EXPECT_EQ(nullptr, ScriptRuntime::ObjectNewOrNull(nullptr));
}

TEST_F(Registration, EachClassHasOneSystemTypeObject) {
  SystemType* type = ClassOf<Player>()->GetSystemType();
  ASSERT_NE(nullptr, type);
  EXPECT_EQ(type, ClassOf<Player>()->GetSystemType());
  EXPECT_NE(type, ClassOf<Entity>()->GetSystemType());
  EXPECT_EQ(ClassOf<Player>(), type->GetClassInfo());
  EXPECT_EQ(ClassOf<SystemType>(), type->GetClass());
  EXPECT_EQ("System.Type", type->GetClass()->GetFullName());
}

TEST_F(Registration, ClassAttributesAreTheClassesOwn) {
  const ClassInfo* marker = ClassOf<Marker>();
  ASSERT_TRUE(ClassOf<Entity>()->HasAttribute(marker));
  EXPECT_EQ(7, As<Marker>(ClassOf<Entity>()->GetAttributes().Find(marker))->value);
  EXPECT_FALSE(ClassOf<Player>()->HasAttribute(marker));
  EXPECT_TRUE(ClassOf<Entity>()->HasAttribute(ClassOf<Attribute>()));
}

// Declares two engine messages and registers one: the other would silently never be called.
class Forgetful : public Object {
  ZEMRA_CLASS(Forgetful, Object)

 public:
  void Update() {}
  void OnCollisionEnter() {}
  void Helper() {}
};
// Inherits Update: only what a class declares itself belongs in its own reflect list.
class ForgetfulChild : public Forgetful {
  ZEMRA_CLASS(ForgetfulChild, Forgetful)
};

}  // namespace
}  // namespace registration

ZEMRA_REFLECT(registration::Forgetful, "Game", "Forgetful") {
  ZEMRA_METHOD(OnCollisionEnter);
  ZEMRA_METHOD(Helper);
}
ZEMRA_REFLECT(registration::ForgetfulChild, "Game", "ForgetfulChild") {}

namespace registration {
namespace {

TEST_F(Registration, AnEngineMessageMethodLeftOutOfTheReflectListIsReported) {
  LogCapture log;
  test::OpenImage("Forgetful.dll", [](Image& image) {
    image.Add<Forgetful>();
    image.Add<ForgetfulChild>();
  });
  EXPECT_TRUE(
      log.Contains("Script class 'Game.Forgetful' declares the engine message method 'Update' but its "
                   "reflect list does not register it"));
  EXPECT_FALSE(log.Contains("'OnCollisionEnter'"));
  EXPECT_FALSE(log.Contains("ForgetfulChild"));
  EXPECT_NE(nullptr, ClassOf<Forgetful>()->FindMethod("Helper"))
      << "ZEMRA_METHOD registers the member's own name";
}

// Managed objects are shared by reference, never copied; only exceptions, which C++ throws by value, copy.
static_assert(!std::is_copy_constructible_v<String> && !std::is_copy_assignable_v<String>);
static_assert(!std::is_copy_constructible_v<Entity>);
static_assert(std::is_copy_constructible_v<ArgumentException>);

TEST_F(Registration, AReferenceToAnObjectOffTheManagedHeapIsAFatalAssert) {
  const auto takeRefOnCaughtException = [] {
    try {
      throw InvalidOperationException("thrown by value");
    } catch (Exception& caught) {
      const Ref<Exception> kept(&caught);
    }
  };
  EXPECT_DEATH(takeRefOnCaughtException(), "");  // the assert prints on the console, not stderr
  const auto takeRefOnStackObject = [] {
    Entity onStack;
    const Ref<Entity> kept(&onStack);
  };
  EXPECT_DEATH(takeRefOnStackObject(), "");
  // The supported way to keep a caught exception.
  try {
    throw InvalidOperationException("kept");
  } catch (const Exception& caught) {
    const Ref<Exception> kept = caught.Clone();
    EXPECT_TRUE(kept->IsOnManagedHeap());
    EXPECT_EQ("kept", kept->GetMessageUtf8());
  }
}

}  // namespace
}  // namespace registration
