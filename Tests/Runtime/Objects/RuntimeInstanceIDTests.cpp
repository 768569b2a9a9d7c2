// Runs in its own binary: it observes the process-wide runtime-ID counter from its first value on.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ClassList.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

TEST(RuntimeInstanceIDs, CountDownFromMinusTwelveAndSkipTheReservedRange) {
  ObjectHandle first = ProduceForTest(ClassID::GameObject);
  ObjectHandle second = ProduceForTest(ClassID::Transform);
  EXPECT_EQ(-12, first->GetInstanceID());
  EXPECT_EQ(-14, second->GetInstanceID());

  // A destroyed object's ID is never handed out again.
  second.reset();
  Object::ReserveRuntimeIDRange();
  ObjectHandle afterReserve = ProduceForTest(ClassID::GameObject);
  EXPECT_EQ(-10002, afterReserve->GetInstanceID());

  // Below the reserved range the counter is left where it is.
  std::vector<ObjectHandle> many;
  while (many.empty() || many.back()->GetInstanceID() > -20000)
    many.push_back(ProduceForTest(ClassID::Component));
  EXPECT_EQ(-20000, many.back()->GetInstanceID());
  Object::ReserveRuntimeIDRange();
  EXPECT_EQ(-20002, ProduceForTest(ClassID::Component)->GetInstanceID());
}

}  // namespace
