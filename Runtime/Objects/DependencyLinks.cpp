#include "Runtime/Objects/DependencyLinks.h"

#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Object.h"

namespace {

void SendToObject(Object& receiver, const MessageIdentifier& message) {
  const MessageHandler& handler = GetMessageHandler();
  const int classID = receiver.GetClassID();
  if (!handler.HasMessageCallback(classID, message.messageID)) return;
  MessageData data;
  handler.HandleMessage(&receiver, classID, message.messageID, data);
}

}  // namespace

void DependencyUser::Unlink() {
  if (m_Source == nullptr) return;
  DependencyLinks* source = m_Source;
  const int index = m_Index;
  m_Source = nullptr;
  m_Index = -1;
  source->EraseOneSide(size_t(index));
}

void DependencyLinks::AddUser(DependencyUser& user) {
  user.Unlink();
  m_Links.push_back({nullptr, &user, -1});
  user.m_Source = this;
  user.m_Index = int(m_Links.size() - 1);
}

void DependencyLinks::LinkBothWays(DependencyLinks& a, DependencyLinks& b) {
  const int indexInA = int(a.m_Links.size());
  const int indexInB = int(b.m_Links.size());
  a.m_Links.push_back({&b, nullptr, indexInB});
  b.m_Links.push_back({&a, nullptr, indexInA});
}

void DependencyLinks::EraseOneSide(size_t index) {
  const size_t last = m_Links.size() - 1;
  if (index != last) {
    m_Links[index] = m_Links[last];
    const Link& moved = m_Links[index];
    if (moved.user != nullptr) moved.user->m_Index = int(index);
    if (moved.links != nullptr) moved.links->m_Links[size_t(moved.mirror)].mirror = int(index);
  }
  m_Links.pop_back();
}

void DependencyLinks::RemoveAt(size_t index) {
  const Link link = m_Links[index];
  if (link.user != nullptr) {
    link.user->m_Source = nullptr;
    link.user->m_Index = -1;
  }
  // The mirror goes first: filling this side's hole may move a link whose mirror is that very one.
  if (link.links != nullptr) link.links->EraseOneSide(size_t(link.mirror));
  EraseOneSide(index);
}

void DependencyLinks::Clear() {
  while (!m_Links.empty())
    RemoveAt(m_Links.size() - 1);
}

void DependencyLinks::Notify(const MessageIdentifier& message) {
  for (size_t i = m_Links.size(); i-- > 0;) {
    if (i >= m_Links.size()) continue;  // a receiver unlinked several at once
    if (Object* linked = GetLinkedObject(i)) SendToObject(*linked, message);
  }
}

Object* DependencyLinks::GetLinkedObject(size_t index) const {
  const Link& link = m_Links[index];
  return link.user != nullptr ? link.user->m_Owner : link.links->m_Owner;
}
