#pragma once

#include <cstddef>
#include <vector>

class MessageIdentifier;
class Object;
class DependencyLinks;

// Two-way links between an asset and the objects that use it (an animator controller and its animators, a
// motion and the controllers playing it), so that a change to the asset reaches every user and either side
// can go away first. Each link knows its mirror's position on the other side, so unlinking costs the same
// whatever the number of links. Main thread only.

// The side of a user that depends on one source at a time (an animator on its controller).
class DependencyUser {
 public:
  explicit DependencyUser(Object& owner) : m_Owner(&owner) {}
  ~DependencyUser() { Unlink(); }
  DependencyUser(const DependencyUser&) = delete;
  DependencyUser& operator=(const DependencyUser&) = delete;

  // Removes the link from its source, if there is one.
  void Unlink();
  DependencyLinks* GetSource() const { return m_Source; }

 private:
  friend class DependencyLinks;
  Object* m_Owner;
  DependencyLinks* m_Source = nullptr;
  int m_Index = -1;  // the link's position in the source's array
};

class DependencyLinks {
 public:
  explicit DependencyLinks(Object& owner) : m_Owner(&owner) {}
  ~DependencyLinks() { Clear(); }
  DependencyLinks(const DependencyLinks&) = delete;
  DependencyLinks& operator=(const DependencyLinks&) = delete;

  // Makes this the user's only source, unlinking it from any other first.
  void AddUser(DependencyUser& user);
  // Links two many-to-many sides to each other.
  static void LinkBothWays(DependencyLinks& a, DependencyLinks& b);
  // Unlinks the link at index from its other side, then fills the hole with the last link.
  void RemoveAt(size_t index);
  // Unlinks every link from its other side and empties the array.
  void Clear();
  // Sends the message to every linked object, last link first; links removed meanwhile are skipped.
  void Notify(const MessageIdentifier& message);

  size_t size() const { return m_Links.size(); }
  Object* GetLinkedObject(size_t index) const;

 private:
  friend class DependencyUser;
  struct Link {
    DependencyLinks* links = nullptr;  // a many-to-many side, or
    DependencyUser* user = nullptr;    // a user's single slot
    int mirror = -1;                   // the position on the other side; -1 for a user slot
  };

  // Moves the last link into the hole and tells the moved link's other side where it went; the other side
  // of the removed link is not touched.
  void EraseOneSide(size_t index);

  Object* m_Owner;
  std::vector<Link> m_Links;
};
