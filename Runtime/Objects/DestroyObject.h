#pragma once

#include <string>

class Object;
struct LocalSerializedObjectIdentifier;
namespace Orvex {
class Component;
class GameObject;
}  // namespace Orvex

// Immediate destruction of engine objects: a component (unless another component of its game object
// depends on it), a game object with all its descendants, or any other object. Refusals are reported and
// leave the object intact. Script code run during the destruction may destroy the object itself; the
// destruction then stops quietly.
//
// skipDependencyCheck is for engine code destroying components it made for its own use.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck = false);

// False when the component is not on a game object, is its transform, or is the only one of its kind
// while another component requires its class; the error (when given) says why, or is emptied.
bool CanRemoveComponent(Orvex::Component& component, std::string* error);
// A script component's class name followed by " (Script)"; any other component's class name.
std::string GetComponentDisplayName(Orvex::Component& component);
// Deactivates the game object, announces the destruction to the whole tree, takes it out of its parent
// and deletes every component and game object of the tree in one pass under the registry lock,
// descendants first and each game object after its components.
void DestroyGameObjectHierarchy(Orvex::GameObject& gameObject);
// Deletes the objects in memory for those IDs (nothing is loaded), in one locked pass.
void DestroyObjectsByInstanceID(const int* instanceIDs, int count);

// The persistent manager's translations and loading, as free functions on the process-wide manager.
void InstanceIDToSerializedIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier);
void SerializedIdentifierToInstanceID(int fileIndex, const LocalSerializedObjectIdentifier& identifier,
                                      int& instanceID);
// Null for IDs of 0 and below (runtime objects are never loaded).
Object* ReadObjectFromPersistentManager(int instanceID);
