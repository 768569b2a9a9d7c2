#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Tests/Support/LogCapture.h"

namespace {

void HandlerA(Object*, int, MessageData&) {}
void HandlerB(Object*, int, MessageData&) {}
bool Accepts(Object*, int, MessageData&) {
  return true;
}
bool Declines(Object*, int, MessageData&) {
  return false;
}

// A copy of a registered message under another name and options: copies never join the global list.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order of the identifier's own constructor
MessageIdentifier Variant(const char* name, int options, int parameterType) {
  MessageIdentifier identifier = kLayersChanged;
  identifier.messageName = name;
  identifier.options = options;
  identifier.parameterType = parameterType;
  identifier.messageID = -1;
  return identifier;
}

std::vector<MessageForwarder> Forwarders(size_t count) {
  return std::vector<MessageForwarder>(count);
}

TEST(MessageRegistry, EveryEngineMessageHasItsIDParameterAndOptions) {
  struct Row {
    const MessageIdentifier& message;
    const char* name;
    int id;
    int parameter;
    int options;
  };
  const Row rows[] = {
      {kForceRecreateCollider, "ForceRecreateCollider", 0, 0, 0},
      {kAnimatorIK, "OnAnimatorIK", 1, 100000, 5},
      {kAnimatorMove, "OnAnimatorMove", 2, 0, 5},
      {kAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 3, 100006, 0},
      {kApplicationFocus, "OnApplicationFocus", 4, 100001, 1},
      {kApplicationPause, "OnApplicationPause", 5, 100001, 1},
      {kApplicationQuit, "OnApplicationQuit", 6, 0, 1},
      {kBecameInvisible, "OnBecameInvisible", 7, 0, 1},
      {kBecameVisible, "OnBecameVisible", 8, 0, 1},
      {kBeforeTransformParentChanged, "OnBeforeTransformParentChanged", 9, 0, 1},
      {kCanvasGroupChanged, "OnCanvasGroupChanged", 10, 0, 1},
      {kCanvasHierarchyChanged, "OnCanvasHierarchyChanged", 11, 0, 1},
      {kCollisionEnter, "OnCollisionEnter", 12, 100004, 1},
      {kCollisionEnter2D, "OnCollisionEnter2D", 13, 100007, 1},
      {kCollisionExit, "OnCollisionExit", 14, 100004, 1},
      {kCollisionExit2D, "OnCollisionExit2D", 15, 100007, 1},
      {kCollisionStay, "OnCollisionStay", 16, 100004, 1},
      {kCollisionStay2D, "OnCollisionStay2D", 17, 100007, 1},
      {kConnectedToServer, "OnConnectedToServer", 18, 0, 1},
      {kControllerColliderHit, "OnControllerColliderHit", 19, 100003, 1},
      {kDidAddComponent, "OnDidAddComponent", 20, 2, 0},
      {kDidModifyAnimatorController, "OnDidModifyAnimatorController", 21, 0, 0},
      {kDidModifyAvatar, "OnDidModifyAvatar", 22, 0, 0},
      {kDidModifyMesh, "OnDidModifyMesh", 23, 0, 0},
      {kDidModifyMeshBounds, "OnDidModifyMeshBounds", 24, 0, 0},
      {kDidModifyMeshDelete, "OnDidModifyMeshDelete", 25, 43, 0},
      {kDidModifyMeshValidity, "OnDidModifyMeshValidity", 26, 0, 0},
      {kDidModifyMotion, "OnDidModifyMotion", 27, 0, 0},
      {kDidVelocityChange, "OnDidVelocityChange", 28, 100005, 4},
      {kDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 29, 100000, 1},
      {kDisconnectedFromServer, "OnDisconnectedFromServer", 30, 100000, 1},
      {kFailedToConnect, "OnFailedToConnect", 31, 100000, 1},
      {kFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 32, 100000, 1},
      {kJointBreak, "OnJointBreak", 33, 100002, 1},
      {kLayersChanged, "OnLayersChanged", 34, 0, 0},
      {kLevelWasLoaded, "OnLevelWasLoaded", 35, 100000, 1},
      {kMasterServerEvent, "OnMasterServerEvent", 36, 100000, 1},
      {kParticleCollision, "OnParticleCollision", 37, 1, 1},
      {kPlayerConnected, "OnPlayerConnected", 38, 100000, 1},
      {kPlayerDisconnected, "OnPlayerDisconnected", 39, 100000, 1},
      {kPostRender, "OnPostRender", 40, 0, 5},
      {kPreCull, "OnPreCull", 41, 0, 5},
      {kPreRender, "OnPreRender", 42, 0, 5},
      {kRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 43, 0, 1},
      {kRectTransformRemoved, "OnRectTransformRemoved", 44, 0, 1},
      {kServerInitialized, "OnServerInitialized", 45, 100000, 1},
      {kTerrainChanged, "OnTerrainChanged", 46, 100000, 1},
      {kTransformChanged, "OnTransformChanged", 47, 100000, 0},
      {kTransformChildrenChanged, "OnTransformChildrenChanged", 48, 0, 1},
      {kTransformParentChanged, "OnTransformParentChanged", 49, 0, 1},
      {kTriggerEnter, "OnTriggerEnter", 50, 56, 1},
      {kTriggerEnter2D, "OnTriggerEnter2D", 51, 53, 1},
      {kTriggerExit, "OnTriggerExit", 52, 56, 1},
      {kTriggerExit2D, "OnTriggerExit2D", 53, 53, 1},
      {kTriggerStay, "OnTriggerStay", 54, 56, 1},
      {kTriggerStay2D, "OnTriggerStay2D", 55, 53, 1},
      {kWillRenderObject, "OnWillRenderObject", 56, 0, 5},
      {kRecreateRigidBodyDependencies2D, "RecreateRigidBodyDependencies2D", 57, 50, 0},
      {kSetLightmapIndex, "SetLightmapIndex", 58, 100000, 1},
      {kShiftLightmapIndex, "ShiftLightmapIndex", 59, 100000, 1},
  };
  const MessageHandler& handler = GetMessageHandler();
  ASSERT_EQ(60, handler.GetMessageCount());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(row.name, row.message.messageName);
    EXPECT_EQ(row.id, row.message.messageID);
    EXPECT_EQ(row.parameter, row.message.parameterType);
    EXPECT_EQ(row.options, row.message.options);
    EXPECT_STREQ(row.name, handler.MessageIDToName(row.id));
    EXPECT_EQ(row.parameter, handler.MessageIDToParameter(row.id));
  }
  EXPECT_EQ(-1, kDestroyedComponent.messageID);
  EXPECT_STREQ("NetworkPlayer", kPlayerConnected.scriptParameterName);
  EXPECT_STREQ("NetworkConnectionError", handler.MessageIDToMessageIdentifier(32).scriptParameterName);
  EXPECT_EQ(nullptr, kApplicationQuit.scriptParameterName);
}

TEST(MessageRegistry, IdentifierListKeepsRegistrationOrder) {
  std::vector<std::string> names;
  for (const MessageIdentifier& identifier : GetMessageIdentifiers())
    names.emplace_back(identifier.messageName);
  ASSERT_GE(names.size(), size_t(kEngineMessageIdentifierCount));
  EXPECT_EQ("OnTriggerEnter", names.front());
  EXPECT_EQ("OnCanvasHierarchyChanged", names[kEngineMessageIdentifierCount - 1]);
  EXPECT_EQ("OnDestroyedComponent", names[23]);
}

// One class per registered class ID up to 235; the table holds 236 x 60 bits.
TEST(MessageRegistry, TableCoversEveryClassAndMessage) {
  const MessageHandler& handler = GetMessageHandler();
  EXPECT_EQ(236, handler.GetClassCount());
  EXPECT_FALSE(handler.HasMessageCallback(236, 0));
  EXPECT_FALSE(handler.HasMessageCallback(ClassID::MeshFilter, -1));
  EXPECT_FALSE(handler.HasMessageCallback(ClassID::MeshFilter, 60));
}

TEST(MessageRegistry, ConflictingDefinitionsAreReportedAndShareTheFirstID) {
  MessageIdentifier first = Variant("OnZConflict", MessageIdentifier::kSendToScripts, kIntParameter);
  MessageIdentifier options = Variant("OnZConflict", 0, kIntParameter);
  MessageIdentifier parameter = Variant("OnZConflict", MessageIdentifier::kSendToScripts, kFloatParameter);
  MessageIdentifier scriptType = Variant("OnZConflict", MessageIdentifier::kSendToScripts, kIntParameter);
  scriptType.scriptParameterName = "NetworkPlayer";
  MessageIdentifier unregistered = Variant("OnAUnregistered", MessageIdentifier::kUnregistered, 0);
  MessageIdentifier other = Variant("OnBOther", 0, 0);
  MessageIdentifierList list;
  for (MessageIdentifier* identifier : {&first, &options, &parameter, &scriptType, &unregistered, &other})
    list.PushBack(*identifier);

  LogCapture log;
  MessageHandler handler;
  handler.Initialize(list);
  EXPECT_TRUE(log.Contains("There are conflicting options of the message: OnZConflict"));
  EXPECT_TRUE(log.Contains(
      "There are conflicting definitions of the message: OnZConflict. The parameter of one message "
      "has to be the same across all definitions of that message."));
  EXPECT_EQ(3u, log.Lines().size());
  EXPECT_EQ(2, handler.GetMessageCount());
  EXPECT_EQ(0, other.messageID);  // "OnBOther" sorts first
  for (const MessageIdentifier* identifier : {&first, &options, &parameter, &scriptType})
    EXPECT_EQ(1, identifier->messageID);
  EXPECT_EQ(-1, unregistered.messageID);
  EXPECT_EQ(MessageIdentifier::kSendToScripts,
            handler.MessageIDToMessageIdentifier(1).options);  // the first stays
}

TEST(MessageRegistry, ForwarderGrowsAndInherits) {
  MessageForwarder forwarder;
  forwarder.RegisterMessageCallback(40, &HandlerA, kIntParameter);
  EXPECT_EQ(41u, forwarder.GetHandlerCount());
  EXPECT_EQ(nullptr, forwarder.GetMessageCallback(39));
  EXPECT_EQ(0, forwarder.GetParameterType(39));
  EXPECT_EQ(&HandlerA, forwarder.GetMessageCallback(40));
  forwarder.RegisterMessageCallback(40, &HandlerB, kIntParameter);  // a second registration replaces
  EXPECT_EQ(&HandlerB, forwarder.GetMessageCallback(40));

  MessageForwarder base;
  base.RegisterMessageCallback(40, &HandlerA, kFloatParameter);
  base.RegisterMessageCallback(50, &HandlerA, ClassID::Collider);
  base.RegisterAllMessagesCallback(&HandlerA, &Accepts);
  forwarder.AddBaseMessages(base);
  EXPECT_EQ(51u, forwarder.GetHandlerCount());
  EXPECT_EQ(&HandlerB, forwarder.GetMessageCallback(40));  // its own handler is never replaced
  EXPECT_EQ(kIntParameter, forwarder.GetParameterType(40));
  EXPECT_EQ(&HandlerA, forwarder.GetMessageCallback(50));
  EXPECT_EQ(ClassID::Collider, forwarder.GetParameterType(50));
  EXPECT_EQ(&HandlerA, forwarder.GetAllMessagesCallback());
}

TEST(MessageRegistry, CatchAllHandlerTakesOnlyMessagesForScripts) {
  std::vector<MessageForwarder> forwarders = Forwarders(3);
  forwarders[1].RegisterAllMessagesCallback(&HandlerA, &Declines);
  forwarders[2].RegisterAllMessagesCallback(&HandlerA, &Accepts);
  MessageHandler handler;
  handler.Initialize(GetMessageIdentifiers());
  handler.SetMessageForwarders(forwarders);

  EXPECT_TRUE(handler.HasMessageCallback(1, kCollisionEnter.messageID));
  EXPECT_FALSE(handler.HasMessageCallback(1, kTransformChanged.messageID));
  EXPECT_FALSE(handler.HasMessageCallback(1, kDidModifyMesh.messageID));
  EXPECT_FALSE(handler.HasMessageCallback(0, kCollisionEnter.messageID));
  // The predicate decides only for messages that go to scripts.
  EXPECT_FALSE(handler.WillHandleMessage(nullptr, 1, kCollisionEnter.messageID));
  EXPECT_TRUE(handler.WillHandleMessage(nullptr, 2, kCollisionEnter.messageID));
  EXPECT_FALSE(handler.WillHandleMessage(nullptr, 2, kTransformChanged.messageID));
}

TEST(MessageRegistry, HandlerWithAnotherParameterTypeDoesNotGetTheMessage) {
  struct Case {
    int parameterType;
    bool supported;
  };
  const Case cases[] = {{54, false}, {0, true}, {56, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameterType);
    std::vector<MessageForwarder> forwarders = Forwarders(60);
    forwarders[57].RegisterMessageCallback(kTriggerEnter.messageID, &HandlerA, c.parameterType);
    MessageHandler handler;
    handler.Initialize(GetMessageIdentifiers());
    LogCapture log;
    handler.SetMessageForwarders(forwarders);
    EXPECT_EQ(c.supported, handler.HasMessageCallback(57, kTriggerEnter.messageID));
    EXPECT_EQ(!c.supported,
              log.Contains("The message: OnTriggerEnter in the class with classID: 57 uses a parameter "
                           "type that is different from the message's parameter type: 54 != 56."));
  }
}

}  // namespace
