#pragma once

#include <string>
#include <vector>

class Object;
class MessageIdentifier;
struct MessageData;
namespace Orvex {
class Component;
class GameObject;
}  // namespace Orvex

// Searches and broadcasts over game objects and their components, for the script interface and other
// subsystems.

// The first active game object with the tag, in the order of the active tagged list; tag 0 finds nothing.
Orvex::GameObject* FindGameObjectWithTag(int tag);
// Appends every active game object with the tag, in list order.
void FindGameObjectsWithTag(int tag, std::vector<Orvex::GameObject*>& gameObjects);
// The tag of a name given by a script; a name that is not a defined tag raises a managed exception.
int TagFromScriptString(const std::string& name);
// The first enabled camera (exact class) on the game objects tagged "MainCamera"; null when none.
Orvex::Component* FindMainCamera();

// Depth first, each game object before its children: components derived from the class, of active game
// objects only unless includeInactive. The walk always goes on into the children.
void GetComponentsInChildren(Orvex::GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Orvex::Component*>& components);
// The same walk without an activity test, for components of exactly the class.
void GetComponentsInChildrenExactClassID(Orvex::GameObject& gameObject, int classID,
                                         std::vector<Orvex::Component*>& components);
// The first component of exactly the class on the game object, then on its ancestors.
Orvex::Component* GetComponentInParentsExactClassID(Orvex::GameObject& gameObject, int classID);
// For script behaviours (114) the first whose managed instance is of the script's class or a subclass;
// for any other class the first component derived from it.
Orvex::Component* FindComponentByScript(Orvex::GameObject& gameObject, int classID, Object* script);
// Reset, defaults, then a default awake.
void ResetComponentToDefaults(Orvex::Component& component);
// "null", or "name (type)" with the type as scripts name it ("OrvexEngine.Light", a script's full name).
std::string ObjectToString(Object* object);
// To every game object active in the hierarchy, in ascending instance-ID order; one destroyed or
// deactivated by an earlier receiver is skipped.
void SendMessageToActiveGameObjects(const MessageIdentifier& message, MessageData& data);
