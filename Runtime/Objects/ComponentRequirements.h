#pragma once

#include <set>

// Which components a game object must already hold before another can be added, which component
// classes cannot live on one game object together, and which may appear more than once. The rules are a
// fixed list of class-name pairs, turned into tables over class IDs on the first query; a rule on a class
// holds for every class derived from it.
namespace ComponentRequirements {

// Class IDs in ascending order.
using ClassSet = std::set<int>;

// The classes a component of the class requires; empty when none (the query enters the empty set).
const ClassSet& GetRequiredClasses(int classID);
// The classes a component of the class cannot live with; empty when none.
const ClassSet& GetConflictingClasses(int classID);
// Whether this exact class (not its subclasses) may appear more than once on a game object.
bool AllowsMultiple(int classID);

// Fills the tables once; every query calls it first.
void Build();

}  // namespace ComponentRequirements
