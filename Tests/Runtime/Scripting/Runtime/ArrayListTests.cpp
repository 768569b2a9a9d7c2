#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/List.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace containers {

enum class Mood : int32_t { kCalm = 1, kAngry = 2 };

}  // namespace containers

ZEMRA_VALUE_TYPE(containers::Mood);
ZEMRA_REFLECT_VALUE(containers::Mood, "Game", "Mood") {}

namespace containers {

using namespace zemra;

class Item : public Object {
  ZEMRA_CLASS(Item, Object)
};
class Sword final : public Item {
  ZEMRA_CLASS(Sword, Item)
};
ZEMRA_REFLECT(Item, "Game", "Item") {}
ZEMRA_REFLECT(Sword, "Game", "Sword") {}

void RegisterContainers(Image& image) {
  image.Add<Mood>();
  image.Add<Item>();
  image.Add<Sword>();
}

namespace {

class Containers : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_NE(nullptr, test::OpenImage("Containers.dll", &RegisterContainers));
  }
};

TEST_F(Containers, ArraysAreZeroedContiguousAndFilledInPlace) {
  const ClassInfo* floats = ScriptRuntime::ArrayClassOf(ClassOf<float>(), 1);
  ASSERT_NE(nullptr, floats);
  EXPECT_EQ(floats, ClassOf<Array<float>>());
  EXPECT_EQ("System.Single[]", floats->GetFullName());
  EXPECT_EQ(ClassOf<float>(), floats->GetElementClass());
  EXPECT_EQ(4, floats->GetArrayElementSize());
  EXPECT_EQ(ClassOf<float>(), floats->GetType()->GetClassOrElementClass());
  EXPECT_EQ(ClassOf<float>(), ClassOf<float>()->GetType()->GetClassOrElementClass());
  EXPECT_TRUE(floats->IsSubclassOf(ClassOf<ArrayBase>()));

  const Ref<ArrayBase> array = ScriptRuntime::NewArray(floats, 4);
  ASSERT_EQ(4, array->GetLength());
  Array<float>* typed = As<Array<float>>(array.Get());
  ASSERT_NE(nullptr, typed);
  EXPECT_EQ(std::vector<float>(4, 0.0f), std::vector<float>(typed->begin(), typed->end()));

  const float values[] = {1.0f, 2.5f, -3.0f, 4.0f};
  std::memcpy(array->GetData(), values, sizeof(values));
  EXPECT_EQ(2.5f, (*typed)[1]);
  EXPECT_EQ(&typed->Data()[3], array->GetElementAddress(3));
  EXPECT_THROW((*typed)[4], IndexOutOfRangeException);
  EXPECT_THROW((*typed)[-1], IndexOutOfRangeException);
}

TEST_F(Containers, NegativeAndOversizedLengthsRaiseOverflow) {
  const ClassInfo* ints = ClassOf<Array<int32_t>>();
  EXPECT_THROW(ScriptRuntime::NewArray(ints, -1), OverflowException);
  EXPECT_THROW(Array<int32_t>::New(-5), OverflowException);
  EXPECT_THROW((Array<int32_t, 2>::New(3, -1)), OverflowException);
  EXPECT_THROW((Array<int32_t, 2>::New(65536, 65536)), OverflowException);
  EXPECT_EQ(0, ScriptRuntime::NewArray(ints, 0)->GetLength());
  EXPECT_THROW(ScriptRuntime::NewArray(ClassOf<Array<int32_t, 2>>(), 2), ArgumentException);
  EXPECT_THROW(ScriptRuntime::NewArray(ClassOf<int32_t>(), 2), ArgumentException);
}

TEST_F(Containers, TwoDimensionalArraysAreRowMajor) {
  const ClassInfo* grid = ClassOf<Array<int32_t, 2>>();
  EXPECT_EQ("System.Int32[,]", grid->GetFullName());
  EXPECT_EQ(2, grid->GetRank());
  const Ref<ArrayBase> array = ScriptRuntime::NewArray2D(grid, 2, 3);
  auto* typed = As<Array<int32_t, 2>>(array.Get());
  ASSERT_NE(nullptr, typed);
  EXPECT_EQ(6, typed->GetLength());
  EXPECT_EQ(2, typed->GetLength(0));
  EXPECT_EQ(3, typed->GetLength(1));
  EXPECT_THROW(typed->GetLength(2), IndexOutOfRangeException);
  typed->At(1, 2) = 7;
  EXPECT_EQ(7, typed->Data()[5]);
  EXPECT_THROW(typed->At(2, 0), IndexOutOfRangeException);
  EXPECT_THROW(typed->At(0, 3), IndexOutOfRangeException);
}

TEST_F(Containers, ElementsStoredAsObjectsAreCheckedByClass) {
  const Ref<Array<Item>> items = Array<Item>::New(3);
  EXPECT_EQ("Game.Item[]", items->GetClass()->GetFullName());
  EXPECT_EQ(int32_t(sizeof(void*)), items->GetElementSize());
  const Ref<Sword> sword = MakeRef<Sword>();
  items->SetValue(0, sword.Get());
  EXPECT_EQ(sword, (*items)[0]);
  EXPECT_EQ(sword, items->GetValue(0));
  EXPECT_THROW(items->SetValue(1, String::FromUtf8("not an item").Get()), InvalidCastException);
  items->SetValue(0, nullptr);
  EXPECT_EQ(nullptr, (*items)[0]);
  EXPECT_EQ(1, sword->GetRefCount());
  EXPECT_THROW(items->SetValue(3, sword.Get()), IndexOutOfRangeException);

  // Value elements go in and out boxed.
  const Ref<Array<int32_t>> numbers = Array<int32_t>::New(2);
  numbers->SetValue(1, Box<int32_t>(9).Get());
  EXPECT_EQ(9, (*numbers)[1]);
  EXPECT_EQ(9, Unbox<int32_t>(numbers->GetValue(1).Get()));
  EXPECT_THROW(numbers->SetValue(0, Box(1.5f).Get()), InvalidCastException);

  // The engine's way in: an array made from its class holds the typed elements.
  const Ref<ArrayBase> strings = ScriptRuntime::NewArray(ClassOf<Array<String>>(), 2);
  ASSERT_NE(nullptr, As<Array<String>>(strings.Get()));
  strings->SetValue(1, String::FromUtf8("two").Get());
  EXPECT_EQ("two", (*As<Array<String>>(strings.Get()))[1]->ToUtf8());
}

TEST_F(Containers, BoxesCarryTheValueClass) {
  const Ref<Object> boxed = Box<int32_t>(5);
  EXPECT_EQ(ClassOf<int32_t>(), boxed->GetClass());
  EXPECT_TRUE(boxed->GetClass()->IsSubclassOf(ClassOf<ValueType>()));
  EXPECT_EQ(5, Unbox<int32_t>(boxed.Get()));
  EXPECT_THROW(Unbox<float>(boxed.Get()), InvalidCastException);
  EXPECT_THROW(Unbox<int32_t>(nullptr), NullReferenceException);
  EXPECT_THROW(Unbox<int32_t>(String::FromUtf8("5").Get()), InvalidCastException);

  // An enumeration and its underlying type unbox as each other.
  const Ref<Object> mood = Box(Mood::kAngry);
  EXPECT_EQ(ClassOf<Mood>(), mood->GetClass());
  EXPECT_NE(nullptr, As<Enum>(mood.Get()));
  EXPECT_EQ(2, Unbox<int32_t>(mood.Get()));
  EXPECT_EQ(Mood::kCalm, Unbox<Mood>(Box<int32_t>(1).Get()));
  EXPECT_THROW(Unbox<uint8_t>(mood.Get()), InvalidCastException);
}

TEST_F(Containers, ListsTrackSizeAndVersion) {
  const Ref<List<int32_t>> list = MakeRef<List<int32_t>>();
  EXPECT_EQ(0, list->GetCount());
  for (int32_t i = 0; i < 5; ++i)
    list->Add(i * 10);
  EXPECT_EQ(5, list->GetCount());
  EXPECT_GE(list->GetCapacity(), 5);
  EXPECT_EQ(5, list->GetVersion());

  list->Insert(0, -1);
  list->RemoveAt(3);
  list->Set(1, 1);
  EXPECT_EQ(8, list->GetVersion());
  std::vector<int32_t> seen;
  for (int32_t value : *list)
    seen.push_back(value);
  EXPECT_EQ((std::vector<int32_t>{-1, 1, 10, 30, 40}), seen);

  EXPECT_THROW((*list)[5], ArgumentOutOfRangeException);
  EXPECT_THROW(list->Insert(7, 0), ArgumentOutOfRangeException);
  EXPECT_THROW(list->RemoveAt(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(MakeRef<List<int32_t>>(-1), ArgumentOutOfRangeException);

  // Changing the list while walking it raises, as managed enumeration does.
  EXPECT_THROW(
      {
        for (int32_t value : *list)
          if (value == 1) list->Add(99);
      },
      InvalidOperationException);
  list->Clear();
  EXPECT_EQ(0, list->GetCount());
}

TEST_F(Containers, ListsOfObjectsReleaseWhatTheyRemove) {
  const Ref<List<Item>> list = MakeRef<List<Item>>(1);
  const Ref<Sword> sword = MakeRef<Sword>();
  list->Add(sword);
  list->Add(MakeRef<Item>());
  EXPECT_EQ(2, sword->GetRefCount());
  list->RemoveAt(0);
  EXPECT_EQ(1, sword->GetRefCount());
  EXPECT_EQ(ClassOf<Item>(), (*list)[0]->GetClass());
}

TEST_F(Containers, ListClassesExposeTheSerializedLayout) {
  const ClassInfo* list = ClassOf<List<float>>();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(list, ClassOf<List<float>>());
  EXPECT_NE(list, ClassOf<List<int32_t>>());
  EXPECT_STREQ("List`1", list->GetName());
  EXPECT_STREQ("System.Collections.Generic", list->GetNamespace());
  EXPECT_EQ(ScriptRuntime::CorlibImage(), list->GetImage());
  EXPECT_EQ(TypeKind::kGenericInstance, list->GetTypeCode());
  EXPECT_TRUE(list->IsGeneric());
  EXPECT_EQ(std::vector<const ClassInfo*>{ClassOf<float>()}, list->GetGenericArguments());

  const std::vector<const FieldInfo*>& fields = list->GetFields();
  ASSERT_EQ(4u, fields.size());
  EXPECT_STREQ("DefaultCapacity", fields[0]->GetName());
  EXPECT_TRUE(fields[0]->IsStatic());
  EXPECT_STREQ("_items", fields[1]->GetName());
  EXPECT_STREQ("_size", fields[2]->GetName());
  EXPECT_STREQ("_version", fields[3]->GetName());
  EXPECT_EQ(ClassOf<Array<float>>(), fields[1]->GetType()->GetClass());

  // Serialization reads a list through its fields: the items array and the size after it.
  const Ref<List<float>> values = MakeRef<List<float>>();
  values->Add(0.5f);
  values->Add(1.5f);
  auto* items = As<Array<float>>(fields[1]->GetObject(values.Get()));
  ASSERT_NE(nullptr, items);
  EXPECT_EQ(2, *fields[2]->GetValuePointer<int32_t>(values.Get()));
  EXPECT_EQ(1.5f, (*items)[1]);
}

}  // namespace
}  // namespace containers
