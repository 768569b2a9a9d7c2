#pragma once

template <class T>
class IntrusiveList;

// A link that an object embeds for each list it can belong to, so joining and leaving a list allocate
// nothing and cost a few pointer writes. Both links are null while the node is in no list. A node leaves
// its list when it is destroyed, so a list never keeps a pointer to a freed object.
template <class T>
class ListNode {
 public:
  explicit ListNode(T* data = nullptr) : m_Data(data) {}
  ~ListNode() { RemoveFromList(); }
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;

  T* GetData() const { return m_Data; }
  bool IsInList() const { return m_Next != nullptr; }

  // Leaves whatever list the node is in; nothing when it is in none.
  void RemoveFromList() {
    if (!IsInList()) return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
  }

 private:
  friend class IntrusiveList<T>;

  void LinkBefore(ListNode& successor) {
    m_Next = &successor;
    m_Previous = successor.m_Previous;
    m_Previous->m_Next = this;
    successor.m_Previous = this;
  }

  ListNode* m_Previous = nullptr;
  ListNode* m_Next = nullptr;
  T* m_Data;
};

// A circular, doubly linked list of nodes around a head node of its own. The list owns none of its
// nodes; when it goes away, the nodes still in it are left in no list.
template <class T>
class IntrusiveList {
 public:
  IntrusiveList() { m_Head.m_Previous = m_Head.m_Next = &m_Head; }
  ~IntrusiveList() {
    Clear();
    m_Head.m_Previous = m_Head.m_Next = nullptr;
  }
  IntrusiveList(const IntrusiveList&) = delete;
  IntrusiveList& operator=(const IntrusiveList&) = delete;

  bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
  // The first node; the list must not be empty.
  ListNode<T>& Front() const { return *m_Head.m_Next; }

  // Appends the node, taking it out of any list it was in first.
  void PushBack(ListNode<T>& node) {
    node.RemoveFromList();
    node.LinkBefore(m_Head);
  }
  // Puts the node first, taking it out of any list it was in first.
  void PushFront(ListNode<T>& node) {
    node.RemoveFromList();
    node.LinkBefore(*m_Head.m_Next);
  }

  // Calls function(T&) for each node from the front; the function must not change the list.
  template <class Function>
  void ForEach(Function function) const {
    for (const ListNode<T>* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
      function(*node->GetData());
  }

  // Moves every node of the other list, in order, to the end of this one in constant time; the other list
  // is left empty.
  void Splice(IntrusiveList& other) {
    if (&other == this || other.IsEmpty()) return;
    ListNode<T>* first = other.m_Head.m_Next;
    ListNode<T>* last = other.m_Head.m_Previous;
    other.m_Head.m_Previous = other.m_Head.m_Next = &other.m_Head;
    first->m_Previous = m_Head.m_Previous;
    m_Head.m_Previous->m_Next = first;
    last->m_Next = &m_Head;
    m_Head.m_Previous = last;
  }

  // Leaves every node in no list.
  void Clear() {
    while (!IsEmpty())
      Front().RemoveFromList();
  }

 private:
  ListNode<T> m_Head;
};
