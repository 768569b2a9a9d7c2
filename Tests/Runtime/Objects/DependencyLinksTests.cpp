#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/DependencyLinks.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

// Users and sources pose as cameras, whose "OnApplicationQuit" the test environment records.
class DependencyLinksTest : public testing::Test {
 protected:
  DependencyLinksTest() { RecordedEvents().clear(); }
  ~DependencyLinksTest() override { TestMessageHook() = nullptr; }

  // Registered, so that the object carries its class ID as every engine object does.
  RecordingComponent& Make(const std::string& label) {
    auto* component = ORVEX_NEW(RecordingComponent, kMemBaseObject, ClassID::Camera, label);
    component->AllocateAndAssignInstanceID();
    m_Objects.emplace_back(component);
    return *component;
  }

 private:
  std::vector<ObjectHandle> m_Objects;
};

TEST_F(DependencyLinksTest, RemovingTheMiddleUserMovesTheLastIntoItsPlace) {
  DependencyLinks source(Make("controller"));
  DependencyUser first(Make("a"));
  DependencyUser middle(Make("b"));
  DependencyUser last(Make("c"));
  source.AddUser(first);
  source.AddUser(middle);
  source.AddUser(last);

  middle.Unlink();

  ASSERT_EQ(source.size(), 2u);
  EXPECT_EQ(static_cast<RecordingComponent*>(source.GetLinkedObject(1))->Label(), "c");
  // The moved user knows its new place: unlinking it now removes exactly it.
  last.Unlink();
  ASSERT_EQ(source.size(), 1u);
  EXPECT_EQ(static_cast<RecordingComponent*>(source.GetLinkedObject(0))->Label(), "a");
  EXPECT_EQ(middle.GetSource(), nullptr);
}

TEST_F(DependencyLinksTest, AUserHasOneSourceAtATime) {
  DependencyLinks oldSource(Make("old"));
  DependencyLinks newSource(Make("new"));
  DependencyUser user(Make("animator"));
  oldSource.AddUser(user);
  newSource.AddUser(user);
  EXPECT_EQ(oldSource.size(), 0u);
  EXPECT_EQ(newSource.size(), 1u);
  EXPECT_EQ(user.GetSource(), &newSource);

  newSource.Clear();
  EXPECT_EQ(user.GetSource(), nullptr);
}

TEST_F(DependencyLinksTest, BothWayLinksUnlinkTheirMirrors) {
  DependencyLinks motion(Make("motion"));
  DependencyLinks controllerA(Make("A"));
  DependencyLinks controllerB(Make("B"));
  DependencyLinks::LinkBothWays(motion, controllerA);
  DependencyLinks::LinkBothWays(motion, controllerB);
  DependencyLinks::LinkBothWays(controllerB, motion);

  motion.RemoveAt(0);  // the link to A; the last link (to B) moves into its place
  EXPECT_EQ(controllerA.size(), 0u);
  EXPECT_EQ(controllerB.size(), 2u);
  controllerB.Clear();
  EXPECT_EQ(motion.size(), 0u);
}

TEST_F(DependencyLinksTest, NotifyWalksLastFirstAndSkipsLinksRemovedMeanwhile) {
  DependencyLinks source(Make("motion"));
  DependencyUser a(Make("a"));
  DependencyUser b(Make("b"));
  DependencyUser c(Make("c"));
  source.AddUser(a);
  source.AddUser(b);
  source.AddUser(c);
  // The last user, told first, unlinks two users at once.
  TestMessageHook() = [&](Object& receiver, int, MessageData&) {
    if (static_cast<RecordingComponent&>(receiver).Label() == "c") {
      b.Unlink();
      c.Unlink();
    }
  };

  source.Notify(kApplicationQuit);

  EXPECT_EQ(RecordedEvents(), (std::vector<std::string>{"OnApplicationQuit c 0", "OnApplicationQuit a 0"}));
}

}  // namespace
