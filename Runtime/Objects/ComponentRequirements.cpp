#include "Runtime/Objects/ComponentRequirements.h"

#include <map>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Object.h"

namespace ComponentRequirements {

namespace {

struct Rule {
  const char* classA;
  const char* classB;
};

// A requires B.
constexpr Rule kRequirements[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Collider", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"TextMesh", "Transform"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "MeshRenderer"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Canvas", "RectTransform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

// A conflicts with B; each direction is its own rule.
constexpr Rule kConflicts[] = {
    {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},
    {"Rigidbody", "Collider2D"},
    {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},
    {"Collider", "Collider2D"},
    {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},
    {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},
    {"ConstantForce", "Collider2D"},
    {"ConstantForce", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
};

constexpr const char* kMultipleAllowed[] = {
    "SpringJoint2D",  "DistanceJoint2D",   "HingeJoint2D",
    "SliderJoint2D",  "WheelJoint2D",      "HingeJoint",
    "FixedJoint",     "CharacterJoint",    "ConfigurableJoint",
    "SpringJoint",    "AudioSource",       "OffMeshLink",
    "Skybox",         "ScriptBehaviour",   "NetworkView",
    "BoxCollider",    "SphereCollider",    "CapsuleCollider",
    "MeshCollider",   "CircleCollider2D",  "BoxCollider2D",
    "EdgeCollider2D", "PolygonCollider2D",
};

using ClassTable = std::map<int, ClassSet>;

ClassTable* g_Requirements = nullptr;
ClassTable* g_Conflicts = nullptr;
ClassSet* g_MultipleAllowed = nullptr;
// Process-wide: not cleared by the clean-up.
bool g_Built = false;

void CreateTables() {
  g_Requirements = ORVEX_NEW(ClassTable, kMemResource);
  g_Conflicts = ORVEX_NEW(ClassTable, kMemResource);
  g_MultipleAllowed = ORVEX_NEW(ClassSet, kMemResource);
}

void DestroyTables() {
  ORVEX_DELETE(g_Requirements, kMemResource);
  ORVEX_DELETE(g_Conflicts, kMemResource);
  ORVEX_DELETE(g_MultipleAllowed, kMemResource);
  g_Requirements = g_Conflicts = nullptr;
  g_MultipleAllowed = nullptr;
}

struct RegisterTables {
  RegisterTables() { RegisterRuntimeInitializeAndCleanup(&CreateTables, &DestroyTables, 0); }
} g_RegisterTables;

// B joins the set of A and of every registered class derived from A, abstract ones included. A rule naming
// a class this program does not know is left out.
void AddRule(ClassTable& table, const Rule& rule) {
  const int a = Object::StringToClassID(rule.classA);
  const int b = Object::StringToClassID(rule.classB);
  if (a == -1 || b == -1) return;
  std::vector<int> derived;
  Object::FindAllDerivedClasses(a, derived, false);
  derived.push_back(a);
  for (int classID : derived)
    table[classID].insert(b);
}

const ClassSet& Lookup(ClassTable* table, int classID) {
  static const ClassSet kEmpty;
  Build();
  return table != nullptr ? (*table)[classID] : kEmpty;
}

}  // namespace

void Build() {
  if (g_Built || g_Requirements == nullptr) return;
  g_Built = true;
  g_Requirements->clear();
  g_Conflicts->clear();
  g_MultipleAllowed->clear();
  for (const Rule& rule : kRequirements)
    AddRule(*g_Requirements, rule);
  for (const Rule& rule : kConflicts)
    AddRule(*g_Conflicts, rule);
  for (const char* name : kMultipleAllowed)
    g_MultipleAllowed->insert(Object::StringToClassID(name));
}

const ClassSet& GetRequiredClasses(int classID) {
  return Lookup(g_Requirements, classID);
}

const ClassSet& GetConflictingClasses(int classID) {
  return Lookup(g_Conflicts, classID);
}

bool AllowsMultiple(int classID) {
  Build();
  return g_MultipleAllowed != nullptr && g_MultipleAllowed->count(classID) != 0;
}

}  // namespace ComponentRequirements
