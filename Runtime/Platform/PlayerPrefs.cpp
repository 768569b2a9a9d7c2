#include "Runtime/Platform/PlayerPrefs.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Platform/AtomicFile.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/PlayerPrefsFile.h"

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

std::string DefaultFilePath() {
  const std::string folder = GetDocumentsFolderPath();
  return folder.empty() ? std::string() : folder + "/PlayerPrefs.json";
}

// The preferences of the run: loaded from the file on first use, written back by Sync.
class PreferenceStore {
 public:
  template <class Action>
  auto WithEntries(Action&& action) {
    Mutex::AutoLock lock(m_Mutex);
    LoadOnce();
    return action(m_Entries);
  }

  template <class Action>
  void Change(Action&& action) {
    Mutex::AutoLock lock(m_Mutex);
    LoadOnce();
    action(m_Entries);
    m_Dirty = true;
  }

  void Sync() {
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Dirty) return;
    if (m_Path.empty()) {
      ErrorString("PlayerPrefs: no data folder to save the preferences in");
      return;
    }
    if (!CreateFoldersForFile(m_Path, kFolderMode) ||
        !WriteFileAtomically(m_Path, SerializePlayerPrefs(m_Entries), kFileMode)) {
      ErrorString(FormatString("PlayerPrefs: could not save the preferences to %s", m_Path.c_str()));
      return;
    }
    m_Dirty = false;
  }

  void UseFile(std::string path) {
    Mutex::AutoLock lock(m_Mutex);
    m_Path = std::move(path);
    m_Entries.clear();
    m_Loaded = false;
    m_Dirty = false;
  }

 private:
  void LoadOnce() ORVEX_REQUIRES(m_Mutex) {
    if (m_Loaded) return;
    m_Loaded = true;
    if (m_Path.empty()) return;
    std::string text;
    const ReadFileResult read = ReadWholeFile(m_Path, kMaxPlayerPrefsFileBytes, text);
    if (read == ReadFileResult::kMissing) return;
    std::string reason = "too large";
    if (read == ReadFileResult::kFailed) {
      ErrorString(FormatString("PlayerPrefs: could not read %s", m_Path.c_str()));
      return;
    }
    if (read == ReadFileResult::kRead && ParsePlayerPrefs(text, m_Entries, reason)) return;
    SetAsideDamagedFile(reason);
  }

  // A damaged file is kept for the user under another name; the run starts with no preferences.
  void SetAsideDamagedFile(const std::string& reason) ORVEX_REQUIRES(m_Mutex) {
    const std::string aside = MoveFileAside(m_Path);
    ErrorString(
        FormatString("PlayerPrefs: %s is damaged (%s); moved it to %s and starting with no preferences",
                     m_Path.c_str(), reason.c_str(), aside.empty() ? "(could not move)" : aside.c_str()));
  }

  Mutex m_Mutex;
  std::string m_Path ORVEX_GUARDED_BY(m_Mutex) = DefaultFilePath();
  PreferenceMap m_Entries ORVEX_GUARDED_BY(m_Mutex);
  bool m_Loaded ORVEX_GUARDED_BY(m_Mutex) = false;
  bool m_Dirty ORVEX_GUARDED_BY(m_Mutex) = false;
};

PreferenceStore& Store() {
  static PreferenceStore store;
  return store;
}

const PreferenceValue* Find(const PreferenceMap& entries, const std::string& key) {
  const auto found = entries.find(PlayerPrefs::MakeKey(key));
  return found == entries.end() ? nullptr : &found->second;
}

void Put(const std::string& key, PreferenceValue value) {
  Store().Change([&](PreferenceMap& entries) { entries[PlayerPrefs::MakeKey(key)] = std::move(value); });
}

}  // namespace

std::string PlayerPrefs::MakeKey(std::string key) {
  std::replace(key.begin(), key.end(), '@', '_');
  return key;
}

bool PlayerPrefs::SetInt(const std::string& key, int value) {
  Put(key, PreferenceValue::Integer('i', value));
  return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
  Put(key, PreferenceValue::Real('f', value));
  return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Put(key, PreferenceValue::String(value));
  return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return Store().WithEntries([&](const PreferenceMap& entries) {
    const PreferenceValue* value = Find(entries, key);
    if (value == nullptr || value->kind != PreferenceValue::Kind::kInteger) return defaultValue;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value->integer)));
  });
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Store().WithEntries([&](const PreferenceMap& entries) {
    const PreferenceValue* value = Find(entries, key);
    if (value == nullptr || value->kind != PreferenceValue::Kind::kReal) return defaultValue;
    // A double beyond the float range becomes an infinity rather than an undefined conversion.
    const double limit = std::numeric_limits<float>::max();
    if (value->real > limit) return std::numeric_limits<float>::infinity();
    if (value->real < -limit) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value->real);
  });
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the engine's getter form, key then default
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().WithEntries([&](const PreferenceMap& entries) {
    const PreferenceValue* value = Find(entries, key);
    if (value == nullptr || value->kind != PreferenceValue::Kind::kString) return defaultValue;
    return value->text;
  });
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return Store().WithEntries([&](const PreferenceMap& entries) { return Find(entries, key) != nullptr; });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store().Change([&](PreferenceMap& entries) { entries.erase(MakeKey(key)); });
}

void PlayerPrefs::DeleteAll() {
  Store().Change([](PreferenceMap& entries) { entries.clear(); });
}

void PlayerPrefs::Sync() {
  Store().Sync();
}

void PlayerPrefs::UseFile(const std::string& path) {
  Store().UseFile(path);
}
