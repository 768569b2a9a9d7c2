// A downloaded bundle from the first byte to loaded engine objects: a web file whose body holds serialized
// files goes through the download stream, and its files are opened by the persistent manager straight from
// the stream's memory blocks, level by level while the download runs, or from the bundle cache afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/WebFiles/DownloadStream.h"
#include "Runtime/WebFiles/FileStream.h"
#include "Runtime/WebFiles/WebFileBlocks.h"
#include "Tests/Runtime/WebFiles/WebFileTestHelpers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WebFileBuilder.h"
#include "Tools/DataBuilder/SerializedFileBuilder.h"

namespace {

using webfile_test::Bytes;
using webfile_test::WaitUntil;
using webfile_test::ZlibCRC;

constexpr char kURL[] = "https://cdn.example.com/bundles/level.bundle?session=42";
constexpr int kCacheVersion = 7;
// SHA-1 of "level.bundle@7": the URL's last path component without its query, then the version.
constexpr char kCacheFolderName[] = "de3b511f14c66eee8bdffd96827a61d53a9755da";

// The bundle's files in body order; file i ends level i + 1. The big middle file keeps the download running
// well after the first level has arrived.
constexpr const char* kFileNames[] = {"CAB-scene", "CAB-textures", "CAB-enemies"};
constexpr int kFileCount = 3;
constexpr uint32_t kTexturesPayloadSize = 1024 * 1024;

constexpr uint32_t kEnemyTag = 20000;
constexpr int kTerrainLayer = 8;
constexpr int kUILayer = 5;

// Path IDs inside the scene file.
enum ScenePathID : int32_t {
  kTagManagerID = 1,
  kPlayerID = 2,
  kPlayerTransformID = 3,
  kRigID = 4,
  kRigTransformID = 5,
};
// Path IDs inside the enemies file.
enum EnemiesPathID : int32_t { kEnemyID = 1, kEnemyTransformID = 2 };

const Vector3f kPlayerPosition(1.0f, 2.0f, 3.0f);
const Vector3f kRigPosition(0.0f, 1.5f, -4.0f);
const Vector3f kEnemyPosition(-7.0f, 0.0f, 12.5f);

std::string ToString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A level made in code and written the way the data tools write it, then taken down again: the tag and
// layer tables go back to their defaults, so only loading can bring "Enemy" and "Terrain" back.
std::string BuildSceneFile() {
  RegisterTag(kEnemyTag, "Enemy");
  RegisterLayer(kTerrainLayer, "Terrain");
  Object* tags = Object::Produce(ClassID::TagManager, 0, kMemBaseObject, kCreateObjectDefault);
  Orvex::GameObject& player = CreateGameObject("Player", {"Transform"});
  player.SetLayer(kTerrainLayer);
  player.GetTransform()->SetLocalPosition(kPlayerPosition);
  Orvex::GameObject& rig = CreateGameObject("Camera Rig", {"Transform"});
  rig.SetLayer(kUILayer);
  rig.GetTransform()->SetParent(player.GetTransform(), kLocalPositionStays);
  rig.GetTransform()->SetLocalPosition(kRigPosition);

  SerializedFileBuilder builder;
  builder.AddObject(kTagManagerID, *tags);
  builder.AddObject(kPlayerID, player);
  builder.AddObject(kPlayerTransformID, *player.GetTransform());
  builder.AddObject(kRigID, rig);
  builder.AddObject(kRigTransformID, *rig.GetTransform());
  std::string bytes = ToString(builder.Build());
  DestroyObjectImmediate(&player);  // the rig goes with it
  DestroyObjectImmediate(tags);
  RegisterDefaultTagsAndLayerMasks();
  return bytes;
}

std::string BuildEnemiesFile() {
  Orvex::GameObject& enemy = CreateGameObject("Enemy", {"Transform"});
  enemy.SetLayer(kTerrainLayer);
  enemy.GetTransform()->SetLocalPosition(kEnemyPosition);
  SerializedFileBuilder builder;
  builder.AddObject(kEnemyID, enemy);
  builder.AddObject(kEnemyTransformID, *enemy.GetTransform());
  std::string bytes = ToString(builder.Build());
  DestroyObjectImmediate(&enemy);
  return bytes;
}

// One texture object of incompressible bytes: the compressed body stays as long as the stored one.
std::string BuildTexturesFile() {
  std::mt19937 random(99);
  std::vector<uint8_t> payload(kTexturesPayloadSize);
  for (uint8_t& byte : payload)
    byte = static_cast<uint8_t>(random());
  SerializedFileBuilder builder;
  builder.AddObject(1, ClassID::Texture2D, std::move(payload));
  return ToString(builder.Build());
}

struct Bundle {
  WebFileBuilder builder;
  std::string compressed;  // "OrvexWeb", LZMA body
  std::string stored;      // "OrvexRaw"
};

// Built once: compressing a megabyte takes a while.
const Bundle& GetBundle() {
  static const Bundle bundle = [] {
    Bundle made;
    made.builder.AddFile(kFileNames[0], BuildSceneFile())
        .AddFile(kFileNames[1], BuildTexturesFile())
        .AddFile(kFileNames[2], BuildEnemiesFile());
    made.builder.SetLevels(
        {made.builder.FileOffset(1), made.builder.FileOffset(2), made.builder.FileOffset(3)}, 1);
    made.compressed = made.builder.Build(true);
    made.stored = made.builder.Build(false);
    return made;
  }();
  return bundle;
}

// Piece sizes from a seeded generator: single bytes, small and odd sizes, about a chunk, several chunks.
std::vector<size_t> RandomPieces(const std::string& file, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<size_t> pieces;
  const size_t total = file.size();
  for (size_t fed = 0; fed < total;) {
    const size_t limits[] = {16, 4096, DownloadStream::kChunkSize, size_t{3} * DownloadStream::kChunkSize};
    const size_t size = std::min<size_t>(total - fed, 1 + random() % limits[random() % 4]);
    pieces.push_back(size);
    fed += size;
  }
  return pieces;
}

// A stream held as the web request holds it: made under "File", retained at once, released at the end.
struct StreamReleaser {
  void operator()(DownloadStream* stream) const { stream->Release(); }
};
using StreamHandle = std::unique_ptr<DownloadStream, StreamReleaser>;

StreamHandle StartDownload(const char* cacheURL, int cacheVersion, uint32_t expectedCRC) {
  auto* stream = ORVEX_NEW(DownloadStream, kMemFile, cacheURL, cacheVersion, expectedCRC);
  stream->Retain();
  return StreamHandle(stream);
}

// While the download runs the thread takes only full chunks; every one fed so far has been decoded.
bool WaitForFullChunks(const DownloadStream& stream, size_t fed) {
  const size_t fullChunks = fed / DownloadStream::kChunkSize * DownloadStream::kChunkSize;
  return WaitUntil([&] {
    if (stream.IsFailed() || fullChunks == 0) return true;
    return stream.IsHeaderParsed() &&
           stream.GetHeader().headerSize + stream.GetBytesProcessed() >= fullChunks;
  });
}

// Feeds the file as the web request does, in the given pieces, and runs one frame (the player loop's
// update, then the game's look at the stream) after each piece and then until the stream has finished. After
// a piece the thread is first given time to decode every full chunk, so each frame sees a settled stream.
void Download(DownloadStream& stream, const std::string& file, const std::vector<size_t>& pieces,
              const std::function<void(bool downloadComplete)>& frame) {
  size_t fed = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    stream.Feed(Bytes(file) + fed, static_cast<uint32_t>(pieces[i]), last);
    fed += pieces[i];
    if (!last) {
      ASSERT_TRUE(WaitForFullChunks(stream, fed));
    }
    UpdateDownloadStreams();
    frame(last);
  }
  ASSERT_TRUE(WaitUntil([&] {
    UpdateDownloadStreams();
    frame(true);
    return stream.IsFinished() && stream.IsDone();
  }));
}

class WebFileLoading : public testing::Test {
 protected:
  WebFileLoading() { SetCurrentDirectory(m_Folder.Path()); }
  ~WebFileLoading() override {
    DestroyLoadedObjects();
    m_Manager.reset();
    RegisterDefaultTagsAndLayerMasks();
    ClearCurrentDirectory();
  }

  // Every object read from a file has a positive instance ID. Game objects go through the engine's
  // destruction, which takes their components and children with them.
  static void DestroyLoadedObjects() {
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(ClassID::GameObject, &objects, false);
    for (Object* object : objects) {
      auto* gameObject = static_cast<Orvex::GameObject*>(object);
      Transform* transform = gameObject->GetTransform();
      if (gameObject->GetInstanceID() > 0 && (transform == nullptr || transform->GetParent() == nullptr))
        DestroyObjectImmediate(gameObject);
    }
    objects.clear();
    Object::FindAllDerivedObjectPointers(0, &objects, false);
    for (Object* object : objects) {
      if (object->GetInstanceID() > 0) DestroyObjectImmediate(object);
    }
  }

  // A new manager for the next download: the same names load afresh.
  void RestartManager() {
    DestroyLoadedObjects();
    m_Manager.reset();
    RegisterDefaultTagsAndLayerMasks();
    m_Manager = std::make_unique<PathNamePersistentManager>();
  }

  Object* Load(const std::string& fileName, int32_t pathID) {
    return InstanceIDToObject(m_Manager->GetInstanceIDFromPathAndFileID(fileName, pathID));
  }

  // The objects of one file, read through the manager as a game reads a bundle's objects.
  void ExpectFileLoadsIntact(int file) {
    SCOPED_TRACE(kFileNames[file]);
    LogCapture log;
    switch (file) {
      case 0:
        ExpectSceneIntact();
        break;
      case 1:
        EXPECT_EQ(ClassID::Texture2D, m_Manager->GetClassIDFromPathAndFileID(kFileNames[1], 1));
        break;
      default:
        ExpectEnemiesIntact();
        break;
    }
    // A layout that reads differently from how it was written would have been reported here.
    EXPECT_TRUE(log.Empty()) << log.Text();
  }

  void ExpectSceneIntact() {
    Object* tags = Load(kFileNames[0], kTagManagerID);
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(ClassID::TagManager, tags->GetClassID());
    EXPECT_EQ(static_cast<int>(kEnemyTag), StringToTag("Enemy"));
    EXPECT_EQ("Terrain", LayerToName(kTerrainLayer));

    auto* player = static_cast<Orvex::GameObject*>(Load(kFileNames[0], kPlayerID));
    ASSERT_NE(nullptr, player);
    ASSERT_EQ(ClassID::GameObject, player->GetClassID());
    EXPECT_STREQ("Player", player->GetName());
    EXPECT_EQ(static_cast<uint32_t>(kTerrainLayer), player->GetLayer());
    ASSERT_EQ(1, player->GetComponentCount());
    Transform* transform = player->GetTransform();
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID(kFileNames[0], kPlayerTransformID),
              transform->GetInstanceID());
    EXPECT_EQ(player, transform->GetGameObject());
    EXPECT_EQ(kPlayerPosition, transform->GetLocalPosition());
    EXPECT_EQ(nullptr, transform->GetParent());

    ASSERT_EQ(1, transform->GetChildrenCount());
    Transform* rigTransform = transform->GetChild(0);
    ASSERT_NE(nullptr, rigTransform);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID(kFileNames[0], kRigTransformID),
              rigTransform->GetInstanceID());
    EXPECT_EQ(transform, rigTransform->GetParent());
    EXPECT_EQ(kRigPosition, rigTransform->GetLocalPosition());
    Orvex::GameObject* rig = rigTransform->GetGameObject();
    ASSERT_NE(nullptr, rig);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID(kFileNames[0], kRigID), rig->GetInstanceID());
    EXPECT_STREQ("Camera Rig", rig->GetName());
    EXPECT_EQ(static_cast<uint32_t>(kUILayer), rig->GetLayer());
    EXPECT_EQ(rigTransform, rig->GetTransform());
  }

  void ExpectEnemiesIntact() {
    auto* enemy = static_cast<Orvex::GameObject*>(Load(kFileNames[2], kEnemyID));
    ASSERT_NE(nullptr, enemy);
    ASSERT_EQ(ClassID::GameObject, enemy->GetClassID());
    EXPECT_STREQ("Enemy", enemy->GetName());
    EXPECT_EQ(static_cast<uint32_t>(kTerrainLayer), enemy->GetLayer());
    Transform* transform = enemy->GetTransform();
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(enemy, transform->GetGameObject());
    EXPECT_EQ(kEnemyPosition, transform->GetLocalPosition());
  }

  TempFolder m_Folder;
  std::unique_ptr<PathNamePersistentManager> m_Manager = std::make_unique<PathNamePersistentManager>();
};

struct MemoryCase {
  bool compressed;
  uint32_t seed;
};

TEST_F(WebFileLoading, FilesLoadFromTheDownloadsBlocksAsTheirLevelsArrive) {
  const Bundle& bundle = GetBundle();
  const std::string body = bundle.builder.BuildBody();
  const uint32_t expectedCRC = ZlibCRC(body.substr(bundle.builder.FileOffset(0)));
  // The directory leaves the first file at an offset that is no multiple of 4: the padding inside its
  // objects must count from the file's own start, not from the start of the body.
  ASSERT_NE(0u, bundle.builder.FileOffset(0) % 4);
  const MemoryCase cases[] = {{true, 1}, {true, 2}, {true, 3}, {true, 4}, {false, 5}};
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "compressed " << c.compressed << " seed " << c.seed);
    RestartManager();
    const std::string& file = c.compressed ? bundle.compressed : bundle.stored;
    StreamHandle stream = StartDownload(nullptr, 0, expectedCRC);
    int levelsSeen = 0;
    bool loaded[kFileCount] = {};
    bool loadedWhileDownloading[kFileCount] = {};

    Download(*stream, file, RandomPieces(file, c.seed), [&](bool downloadComplete) {
      const int levels = stream->GetLevelsComplete();
      EXPECT_GE(levels, levelsSeen);
      levelsSeen = levels;
      FileStream* fileStream = stream->GetFileStream();
      if (fileStream == nullptr) return;
      // Only files that have fully arrived are listed; a complete level's file among them.
      const std::vector<WebFileEntry> entries = fileStream->GetEntries();
      for (const WebFileEntry& entry : entries)
        EXPECT_LE(entry.end, fileStream->GetDownloadedSize());
      ASSERT_LE(static_cast<size_t>(levels), entries.size());
      for (int level = 0; level < levels; ++level) {
        const WebFileEntry& entry = entries[level];
        ASSERT_EQ(kFileNames[level], entry.name);
        if (loaded[level]) continue;
        // The manager reads the file in place, from the stream's blocks.
        ASSERT_TRUE(m_Manager->LoadStreamFromMemory(entry.name, entry.blocks, entry.start, entry.end));
        EXPECT_TRUE(m_Manager->GetSerializedFileForPath(entry.name)->IsMemoryBased());
        loaded[level] = true;
        loadedWhileDownloading[level] = !downloadComplete;
        ExpectFileLoadsIntact(level);
      }
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ("", stream->GetError());
    EXPECT_EQ(kFileCount, stream->GetLevelsComplete());
    for (bool fileLoaded : loaded)
      EXPECT_TRUE(fileLoaded);
    // The first level was in use before the rest of the bundle had arrived.
    EXPECT_TRUE(loadedWhileDownloading[0]);

    // Objects read stay valid without their files; the files go before the blocks they read from.
    for (const char* name : kFileNames) {
      m_Manager->UnloadStream(name);
      EXPECT_FALSE(m_Manager->IsStreamPathLoaded(name));
    }
    ExpectSceneIntact();
  }
}

// A bundle's directory places its files wherever their names leave room: a file may start at any byte of a
// block, or just before a block boundary.
TEST_F(WebFileLoading, AFileLoadsFromBlocksAtAnyOffset) {
  const Bundle& bundle = GetBundle();
  const std::string scene = bundle.builder.BuildBody().substr(
      bundle.builder.FileOffset(0), bundle.builder.FileOffset(1) - bundle.builder.FileOffset(0));
  for (uint32_t offset : {0u, 1u, 2u, 3u, kWebFileBlockSize - 7}) {
    SCOPED_TRACE(offset);
    RestartManager();
    const uint32_t end = offset + static_cast<uint32_t>(scene.size());
    WebFileBlocks blocks(kMemFile);
    ASSERT_TRUE(blocks.AllocateTable(end));
    ASSERT_TRUE(blocks.Write(offset, Bytes(scene), static_cast<uint32_t>(scene.size())));
    ASSERT_TRUE(m_Manager->LoadStreamFromMemory(kFileNames[0], blocks.GetTable(), offset, end));
    ExpectFileLoadsIntact(0);
    m_Manager->UnloadStream(kFileNames[0]);
  }
}

TEST_F(WebFileLoading, ACachedDownloadLoadsFromItsCacheFolder) {
  const Bundle& bundle = GetBundle();
  for (uint32_t seed : {6u, 7u, 8u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RestartManager();
    ScopedBundleCache cache;
    StreamHandle stream = StartDownload(kURL, kCacheVersion, 0);
    Download(*stream, bundle.compressed, RandomPieces(bundle.compressed, seed), [&](bool downloadComplete) {
      // Nothing is published before the whole bundle is in the cache.
      if (!downloadComplete) {
        EXPECT_EQ(0, stream->GetLevelsComplete());
      }
    });
    if (HasFatalFailure()) return;
    ASSERT_EQ("", stream->GetError());
    EXPECT_EQ(FileStream::kCompressedDiskCache, stream->GetFileStream()->GetKind());
    EXPECT_EQ(kFileCount, stream->GetLevelsComplete());
    // The cached files outlive the download.
    stream.reset();

    const std::string folder = AppendPathName(cache.SharedFolder(), kCacheFolderName);
    // The files and their info file, and no "__lock" left behind.
    std::set<std::string> contents;
    ASSERT_TRUE(GetFolderContentsAtPath(folder, contents));
    std::set<std::string> expected;
    for (const char* name : {"CAB-enemies", "CAB-scene", "CAB-textures", kCachedFolderInfoName})
      expected.insert(AppendPathName(folder, name));
    EXPECT_EQ(expected, contents);
    contents.clear();
    GetFolderContentsAtPath(cache.TempFolder(), contents);
    EXPECT_TRUE(contents.empty());

    // As a bundle read from the cache does: each listed file registered by its name, at its cached path.
    std::vector<std::string> names;
    ASSERT_TRUE(ReadCachedFolderInfo(folder, nullptr, &names));
    ASSERT_EQ((std::vector<std::string>(std::begin(kFileNames), std::end(kFileNames))), names);
    for (const std::string& name : names)
      ASSERT_TRUE(m_Manager->LoadExternalStream(name, AppendPathName(folder, name)));
    for (int file = 0; file < kFileCount; ++file) {
      EXPECT_FALSE(m_Manager->GetSerializedFileForPath(kFileNames[file])->IsMemoryBased());
      ExpectFileLoadsIntact(file);
    }
    for (const std::string& name : names)
      m_Manager->UnloadStream(name);
  }
}

}  // namespace
