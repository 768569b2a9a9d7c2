#pragma once

#include "Runtime/Scripting/Runtime/Ref.h"

namespace Orvex {
class GameObject;
}  // namespace Orvex
namespace zemra {
class ArrayBase;
class Object;
}  // namespace zemra

// Component queries by managed type, for the internal calls of Component and GameObject. An engine API
// class is matched by engine class ID (derived classes count, except for Camera and Animation); any other
// managed class (a game script, an interface) against the script classes of the script behaviours.
namespace ComponentQueries {

// The first matching component's wrapper, whatever the game object's active state; null when none.
// System.ArgumentException "Type cannot be null." for a null type.
zemra::Object* GetComponentByType(Orvex::GameObject& gameObject, zemra::Object* type);
// Every match: on the game object, or (recursive) its subtree depth first, or (recursive and reverse) it and
// its ancestors. Game objects inactive in the hierarchy are skipped unless includeInactive. The array's
// element class is the searched class when useSearchTypeAsArrayReturnType, else Component.
zemra::Ref<zemra::ArrayBase> GetComponentsByType(Orvex::GameObject& gameObject, zemra::Object* type,
                                                 bool useSearchTypeAsArrayReturnType, bool recursive,
                                                 bool includeInactive, bool reverse);
// The same into a managed List<T>, whose storage is reused when it is large enough. System.ArgumentException
// "The results list cannot be null" for a null list.
void GetComponentsByTypeForList(Orvex::GameObject& gameObject, zemra::Object* searchType,
                                zemra::Object* elementType, bool recursive, bool includeInactive,
                                bool reverse, zemra::Object* list);
// An engine component class by name, else a script class by name.
zemra::Object* GetComponentByName(Orvex::GameObject& gameObject, const char* name);

}  // namespace ComponentQueries
