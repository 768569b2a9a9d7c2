// Asset bundles built by the engine's own transfers into web files, made from downloads fed to a download
// stream, read back from the bundle cache on the loading thread, and requested through the cached web
// request against a local HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Orvex/WWWConnection.h"
#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/AssetBundles/AsyncCachedOrvexWebStream.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/WebFiles/CRC32.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/WebFiles/DownloadStream.h"
#include "Tests/Runtime/Misc/ScopedBundleCache.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Support/LocalHttpServer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestScriptingBridge.h"
#include "Tests/Support/WebFileBuilder.h"
#include "Tools/DataBuilder/SerializedFileBuilder.h"

namespace {

// Path IDs inside a bundle's main file.
enum : int32_t { kDirectoryID = 1, kHeroID = 2, kHeroTransformID = 3, kSkinID = 4 };
constexpr int kPreloadDataClassID = 150;
constexpr uint32_t kSkinClassHash = 0x1234abcd;

struct BundleOptions {
  std::string mainFile = "CAB-heroes";
  bool withDirectory = true;
  bool preloadDataFirst = false;  // a PreloadData object at local ID 1, the directory at 2
};

std::string ToString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A bundle's main file: a hero game object with its transform, a texture (the main asset) and the directory.
// "assets/shared" names the texture, then the hero; "Assets/Upper" keeps capitals, so no look-up finds it.
std::string BuildMainFile(const BundleOptions& options) {
  Orvex::GameObject& hero = CreateGameObject("Hero", {"Transform"});
  Object* skin = Object::Produce(ClassID::Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
  skin->SetName("HeroSkin");
  auto* bundle = static_cast<AssetBundle*>(
      Object::Produce(ClassID::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
  bundle->m_PreloadTable = {PPtr<Object>(&hero), PPtr<Object>(hero.GetTransform()), PPtr<Object>(skin)};
  bundle->m_Container.insert({"assets/hero.prefab", AssetInfo{0, 2, PPtr<Object>(&hero)}});
  bundle->m_Container.insert({"assets/shared", AssetInfo{2, 1, PPtr<Object>(skin)}});
  bundle->m_Container.insert({"assets/shared", AssetInfo{0, 2, PPtr<Object>(&hero)}});
  bundle->m_Container.insert({"Assets/Upper", AssetInfo{2, 1, PPtr<Object>(skin)}});
  bundle->m_MainAsset = AssetInfo{2, 1, PPtr<Object>(skin)};
  bundle->m_ClassCompatibility = {{ClassID::Texture2D, kSkinClassHash}, {ClassID::Mesh, 7}};

  SerializedFileBuilder builder;
  const int32_t shift = options.preloadDataFirst ? 1 : 0;
  if (options.preloadDataFirst) builder.AddObject(1, kPreloadDataClassID, std::vector<uint8_t>(8, 0));
  if (options.withDirectory) builder.AddObject(kDirectoryID + shift, *bundle);
  builder.AddObject(kHeroID + shift, hero);
  builder.AddObject(kHeroTransformID + shift, *hero.GetTransform());
  builder.AddObject(kSkinID + shift, *skin);
  const std::string bytes = ToString(builder.Build());
  DestroyObjectImmediate(&hero);
  DestroyObjectImmediate(skin);
  const int32_t bundleID = bundle->GetInstanceID();
  DestroyObjectsByInstanceID(&bundleID, 1);  // bundles are not destroyed as objects
  return bytes;
}

// A second serialized file of the bundle: one texture.
std::string BuildExtraFile() {
  SerializedFileBuilder builder;
  Object* texture = Object::Produce(ClassID::Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
  texture->SetName("Banner");
  builder.AddObject(1, *texture);
  const std::string bytes = ToString(builder.Build());
  DestroyObjectImmediate(texture);
  return bytes;
}

struct BuiltBundle {
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::string webFile;                                     // stored ("OrvexRaw") body
  uint32_t crc = 0;                                        // of the files' bytes, in order
};

BuiltBundle BuildBundle(const BundleOptions& options = {}) {
  BuiltBundle built;
  built.files.emplace_back(options.mainFile, BuildMainFile(options));
  built.files.emplace_back(options.mainFile + "-extra", BuildExtraFile());
  WebFileBuilder builder;
  uint32_t crc = CRC32Begin();
  for (const auto& [name, bytes] : built.files) {
    builder.AddFile(name, bytes);
    crc = CRC32Update(crc, bytes.data(), bytes.size());
  }
  built.crc = CRC32Finish(crc);
  built.webFile = builder.Build(false);
  return built;
}

struct StreamReleaser {
  void operator()(DownloadStream* stream) const { stream->Release(); }
};
using StreamHandle = std::unique_ptr<DownloadStream, StreamReleaser>;

// A finished in-memory download of the web file, as the web request leaves it.
StreamHandle Download(const std::string& webFile) {
  auto* stream = ORVEX_NEW(DownloadStream, kMemFile, nullptr, 0, 0);
  stream->Retain();
  stream->Feed(reinterpret_cast<const uint8_t*>(webFile.data()), static_cast<uint32_t>(webFile.size()), true);
  stream->WaitForCompletion();
  return StreamHandle(stream);
}

template <class Condition>
bool PumpUntil(Condition condition) {
  for (int step = 0; step < 4000 && !condition(); ++step) {
    GetPreloadManager().Update();
    OrvexWWWPumpConnections(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

class AssetBundles : public testing::Test {
 protected:
  ~AssetBundles() override {
    ReleasePreloadManager();
    DestroyLoadedObjects();
    m_Manager.reset();
    SetRuntimeClassHashSource(nullptr);
  }

  static void DestroyLoadedObjects() {
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(ClassID::GameObject, &objects, false);
    for (Object* object : objects)
      if (static_cast<Orvex::GameObject*>(object)->GetTransform() == nullptr ||
          static_cast<Orvex::GameObject*>(object)->GetTransform()->GetParent() == nullptr)
        DestroyObjectImmediate(object);
    objects.clear();
    Object::FindAllDerivedObjectPointers(0, &objects, false);
    std::vector<int32_t> loaded;
    for (Object* object : objects)
      if (object->GetInstanceID() > 0) loaded.push_back(object->GetInstanceID());
    DestroyObjectsByInstanceID(loaded.data(), static_cast<int>(loaded.size()));
  }

  // Writes the bundle's files into the cache as a finished cached download of the URL and version.
  std::string PutIntoCache(const BuiltBundle& bundle, const std::string& url, int version) {
    const std::string folder = m_Cache.SharedFolder() + "/" + GetCachedFolderName(url, version);
    EXPECT_TRUE(CreateFolderWithParents(folder));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : bundle.files) {
      EXPECT_TRUE(WriteBytesToFile(bytes.data(), static_cast<int32_t>(bytes.size()), folder + "/" + name));
      names.push_back(name);
    }
    EXPECT_NE(0, WriteCachedFolderInfo(folder, names, GetCacheTimeNow() - 3600));
    return folder;
  }

  // Runs a cached-bundle load to its end.
  AsyncCachedOrvexWebStream* LoadFromCache(const std::string& url, int version, uint32_t crc) {
    AsyncCachedOrvexWebStream* load =
        AsyncCachedOrvexWebStream::Create(GetCachingManager(), url, version, crc);
    EXPECT_TRUE(PumpUntil([&] { return load->IsDone(); }));
    return load;
  }

  ScopedBundleCache m_Cache;
  std::unique_ptr<PathNamePersistentManager> m_Manager = std::make_unique<PathNamePersistentManager>();
};

TEST_F(AssetBundles, ADownloadBecomesABundleWhoseAssetsLoadByPathAndType) {
  TestScriptingBridge bridge;
  const ScriptingClassPtr textureClass = MakeManagedClass("OrvexEngine", "Texture2D");
  const ScriptingClassPtr transformClass = MakeManagedClass("OrvexEngine", "Transform");
  bridge.managedClasses = {{ClassID::Texture2D, textureClass}, {ClassID::Transform, transformClass}};
  const BuiltBundle built = BuildBundle();
  StreamHandle stream = Download(built.webFile);
  LogCapture log;
  AssetBundle* bundle = ExtractAssetBundle(stream.get(), "https://cdn.example.com/heroes.bundle", true);
  ASSERT_NE(nullptr, bundle) << log.Text();
  EXPECT_EQ(4, bundle->GetHideFlags());
  EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
  EXPECT_EQ(3u, bundle->m_PreloadTable.size());
  EXPECT_EQ(4u, bundle->m_Container.size());

  // Asking the same download again gives the same bundle, registering nothing anew.
  EXPECT_EQ(bundle, ExtractAssetBundle(stream.get(), "https://cdn.example.com/heroes.bundle", true));

  const auto hero = bundle->GetPathRange("Assets/Hero.PREFAB");
  ASSERT_EQ(1, std::distance(hero.first, hero.second));
  EXPECT_STREQ("Hero", hero.first->second.asset->GetName());
  const auto upper = bundle->GetPathRange("Assets/Upper");
  EXPECT_EQ(upper.first, upper.second);  // stored with capitals: never found

  // The first entry of "assets/shared" is the texture; asked for a transform, the hero's is found.
  Object* transform = LoadNamedObjectFromAssetBundle(*bundle, "assets/shared", transformClass);
  ASSERT_NE(nullptr, transform);
  EXPECT_EQ(ClassID::Transform, transform->GetClassID());
  Object* skin = LoadNamedObjectFromAssetBundle(*bundle, "ASSETS/SHARED", textureClass);
  ASSERT_NE(nullptr, skin);
  EXPECT_STREQ("HeroSkin", skin->GetName());
  EXPECT_EQ(nullptr, LoadNamedObjectFromAssetBundle(*bundle, "assets/none", textureClass));
  EXPECT_EQ(skin, LoadMainObjectFromAssetBundle(*bundle));
  EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(AssetBundles, DownloadsWhoseFileNamesAreNoBundleAreRefused) {
  struct Case {
    std::vector<std::string> names;
    bool accepted;
  };
  const std::string mainFile = BuildMainFile({});
  const Case cases[] = {
      {{"CAB-only"}, true},
      {{"level0", "BuildPlayer-Arena"}, true},
      {{"CustomAssetBundle-1"}, true},
      {{"sharedassets0.assets"}, false},
      {{"level0", "level1", "BuildPlayer-Arena"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    WebFileBuilder builder;
    for (const std::string& name : c.names)
      builder.AddFile(name, mainFile);
    StreamHandle stream = Download(builder.Build(false));
    LogCapture log;
    AssetBundle* bundle = ExtractAssetBundle(stream.get(), "bundle", true);
    EXPECT_EQ(c.accepted, bundle != nullptr) << log.Text();
    EXPECT_EQ(!c.accepted, log.Contains("The orvex3d file is not a valid asset bundle."));
    if (bundle != nullptr) UnloadAssetBundle(bundle, true);
  }
}

TEST_F(AssetBundles, FilesAlreadyLoadedFromAnotherBundleAreRefused) {
  const BuiltBundle built = BuildBundle();
  StreamHandle first = Download(built.webFile);
  StreamHandle second = Download(built.webFile);
  ASSERT_NE(nullptr, ExtractAssetBundle(first.get(), "first", true));
  LogCapture log;
  EXPECT_EQ(nullptr,
            ExtractAssetBundle(second.get(), "https://user:pw@cdn.example.com/second.bundle?t=1", true));
  EXPECT_TRUE(
      log.Contains("The asset bundle 'https://cdn.example.com/second.bundle' can't be loaded because "
                   "another asset bundle with the same files are already loaded"))
      << log.Text();
}

TEST_F(AssetBundles, TheCompatibilityTestRefusesAndUnloadsBundlesOfAnotherBuild) {
  struct Case {
    bool withDirectory;
    uint32_t supportedSkinHash;  // 0: the class is not listed
    const char* error;
  };
  const Case cases[] = {
      {true, 0, nullptr},
      {true, kSkinClassHash, nullptr},
      {true, 0x99, "contains run-time classes of incompatible version"},
      {false, 0, "is not compatible with this newer version of the Orvex runtime"},
  };
  static uint32_t supported = 0;
  SetRuntimeClassHashSource([](int classID) { return classID == ClassID::Texture2D ? supported : 0u; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error != nullptr ? c.error : "compatible");
    supported = c.supportedSkinHash;
    BundleOptions options;
    options.withDirectory = c.withDirectory;
    const BuiltBundle built = BuildBundle(options);
    StreamHandle stream = Download(built.webFile);
    LogCapture log;
    AssetBundle* bundle = ExtractAssetBundle(stream.get(), "bundle", true);
    EXPECT_EQ(c.error == nullptr, bundle != nullptr) << log.Text();
    if (c.error != nullptr) {
      EXPECT_TRUE(log.Contains(c.error)) << log.Text();
      // Unloaded with its objects: the files are free for the next download.
      EXPECT_FALSE(m_Manager->IsStreamLoaded(options.mainFile));
    } else {
      UnloadAssetBundle(bundle, true);
    }
    EXPECT_EQ(
        c.supportedSkinHash == 0x99,
        log.Contains("AssetBundle loading failed because the Texture2D class serialization hash does not "
                     "match. Supported: 00000099, loading: 1234abcd"));
  }
}

TEST_F(AssetBundles, UnloadingKeepsOrDestroysTheLoadedObjects) {
  const BuiltBundle built = BuildBundle();
  for (bool unloadAll : {false, true}) {
    SCOPED_TRACE(unloadAll);
    StreamHandle stream = Download(built.webFile);
    AssetBundle* bundle = ExtractAssetBundle(stream.get(), "bundle", true);
    ASSERT_NE(nullptr, bundle);
    const int32_t bundleID = bundle->GetInstanceID();
    Object* skin = LoadMainObjectFromAssetBundle(*bundle);
    ASSERT_NE(nullptr, skin);
    const int32_t skinID = skin->GetInstanceID();
    UnloadAssetBundle(bundle, unloadAll);
    EXPECT_EQ(nullptr, Object::IDToPointer(bundleID));
    EXPECT_EQ(!unloadAll, Object::IDToPointer(skinID) != nullptr);
    for (const auto& file : built.files)
      EXPECT_FALSE(m_Manager->IsStreamLoaded(file.first));
    DestroyLoadedObjects();
  }
  // A bundle that holds neither a download nor cached files has nothing to unload.
  auto* empty = static_cast<AssetBundle*>(
      Object::Produce(ClassID::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
  LogCapture log;
  UnloadAssetBundle(empty, true);
  EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
  const int32_t emptyID = empty->GetInstanceID();
  DestroyObjectsByInstanceID(&emptyID, 1);
}

TEST_F(AssetBundles, ACachedBundleLoadsOnTheLoadingThreadAndRefreshesItsAccessTime) {
  const BuiltBundle built = BuildBundle();
  const std::string url = "https://cdn.example.com/v2/heroes.bundle";
  const std::string folder = PutIntoCache(built, url, 3);
  m_Cache.Reopen(CachingManager::kSharedCacheMaximumBytes);

  AsyncCachedOrvexWebStream* load = LoadFromCache(url, 3, built.crc);
  EXPECT_EQ("", load->GetError());
  EXPECT_EQ(1.0f, load->GetProgress());
  auto* bundle = static_cast<AssetBundle*>(InstanceIDToObject(load->GetBundleInstanceID()));
  ASSERT_NE(nullptr, bundle);
  ASSERT_NE(nullptr, bundle->GetCachedFiles());
  EXPECT_EQ(3, bundle->GetCachedFiles()->version);
  EXPECT_EQ(4u, bundle->m_Container.size());
  ASSERT_NE(nullptr, LoadMainObjectFromAssetBundle(*bundle));
  int64_t accessTime = 0;
  ASSERT_TRUE(ReadCachedFolderInfo(folder, &accessTime, nullptr));
  EXPECT_NEAR(GetCacheTimeNow(), accessTime, 5);
  EXPECT_EQ(folder, m_Cache.GetCache().GetIndex().back().path);

  // The same files once more, while the first bundle holds them.
  AsyncCachedOrvexWebStream* again = LoadFromCache(url, 3, 0);
  EXPECT_TRUE(again->IsFileAlreadyLoaded());
  EXPECT_EQ(0, again->GetBundleInstanceID());
  EXPECT_EQ(
      "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.",
      again->GetError());
  again->Release();
  UnloadAssetBundle(bundle, true);
  load->Release();
}

TEST_F(AssetBundles, CachedLoadsFailWithoutAFolderAndDeleteAFolderOfTheWrongCRC) {
  const BuiltBundle built = BuildBundle();
  const std::string url = "https://cdn.example.com/heroes.bundle";
  AsyncCachedOrvexWebStream* missing = LoadFromCache(url, 1, 0);
  EXPECT_EQ("Could not read __info file.", missing->GetError());
  EXPECT_EQ(0, missing->GetBundleInstanceID());
  missing->Release();

  const std::string folder = PutIntoCache(built, url, 1);
  AsyncCachedOrvexWebStream* corrupt = LoadFromCache(url, 1, built.crc ^ 1);
  EXPECT_EQ(
      FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached "
                   "AssetBundle",
                   built.crc ^ 1, built.crc),
      corrupt->GetError());
  EXPECT_FALSE(IsDirectoryCreated(folder));
  corrupt->Release();

  // Names in the info file become paths of files to open: one that leaves the folder is refused.
  PutIntoCache(built, url, 2);
  ASSERT_NE(0,
            WriteCachedFolderInfo(m_Cache.SharedFolder() + "/" + GetCachedFolderName(url, 2), {"../escape"}));
  AsyncCachedOrvexWebStream* planted = LoadFromCache(url, 2, 0);
  EXPECT_EQ("Could not read __info file.", planted->GetError());
  planted->Release();
}

TEST_F(AssetBundles, ACachedBundleWhoseFirstObjectIsPreloadDataHasItsDirectoryAtLocalID2) {
  BundleOptions options;
  options.preloadDataFirst = true;
  const BuiltBundle built = BuildBundle(options);
  PutIntoCache(built, "http://a/level.bundle", 0);
  AsyncCachedOrvexWebStream* load = LoadFromCache("http://a/level.bundle", 0, 0);
  auto* bundle = static_cast<AssetBundle*>(InstanceIDToObject(load->GetBundleInstanceID()));
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(4u, bundle->m_Container.size());
  UnloadAssetBundle(bundle, true);
  load->Release();
}

// The cached request against a local server: the first request downloads into the cache and loads the
// bundle back from it; later ones are served by the cache alone.
class CachedRequests : public AssetBundles {
 protected:
  CachedRequests()
      : m_Built(BuildBundle()), m_Server([this](const LocalHttpServer::Request&) {
          LocalHttpServer::Response response;
          response.body = m_Built.webFile;
          return response;
        }) {}

  // Requests the bundle and waits for it; the request is released afterwards.
  AssetBundle* Request(const std::string& url, int version, uint32_t crc, std::string* error = nullptr) {
    WWWCached* request = WWWCached::Create(url.c_str(), version, crc);
    AssetBundle* bundle = request->GetAssetBundle();
    if (error != nullptr) *error = request->GetError() != nullptr ? request->GetError() : "";
    request->Release();
    return bundle;
  }

  BuiltBundle m_Built;
  LocalHttpServer m_Server;
};

TEST_F(CachedRequests, TheFirstRequestDownloadsIntoTheCacheAndTheSecondMakesNoRequest) {
  const std::string url = m_Server.Url("/bundles/heroes.bundle?session=7");
  LogCapture log;
  AssetBundle* bundle = Request(url, 5, m_Built.crc);
  ASSERT_NE(nullptr, bundle) << log.Text();
  ASSERT_NE(nullptr, bundle->GetCachedFiles());  // loaded back from the cache
  EXPECT_EQ(1u, m_Server.RequestCount());
  const std::string shown = m_Server.Url("/bundles/heroes.bundle");
  EXPECT_TRUE(log.Contains("starting www download: " + shown + "\n")) << log.Text();
  EXPECT_TRUE(log.Contains("loading from cache: " + shown + "\n")) << log.Text();
  EXPECT_TRUE(IsVersionCached(url, 5));
  UnloadAssetBundle(bundle, true);

  log.Clear();
  bundle = Request(url, 5, m_Built.crc);
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(1u, m_Server.RequestCount());
  EXPECT_FALSE(log.Contains("starting www download")) << log.Text();
  UnloadAssetBundle(bundle, true);
}

TEST_F(CachedRequests, WithoutARoomyCacheTheBundleComesFromMemory) {
  m_Cache.Reopen(100);  // too small for the bundle: the download stays in memory
  const std::string url = m_Server.Url("/heroes.bundle");
  AssetBundle* bundle = Request(url, 1, 0);
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(nullptr, bundle->GetCachedFiles());
  EXPECT_NE(nullptr, bundle->GetDownloadStream());
  EXPECT_FALSE(IsVersionCached(url, 1));
  UnloadAssetBundle(bundle, true);
}

TEST_F(CachedRequests, AnHttpErrorBecomesTheRequestsError) {
  LocalHttpServer missing([](const LocalHttpServer::Request&) {
    LocalHttpServer::Response response;
    response.status = 404;
    return response;
  });
  WWWCached* request = WWWCached::Create(missing.Url("/gone.bundle").c_str(), 1, 0);
  request->BlockUntilDone();
  EXPECT_STREQ("404: not found", request->GetError());
  LogCapture log;
  EXPECT_EQ(nullptr, GetAssetBundleFromWWW(*request));
  EXPECT_TRUE(
      log.Contains("You are trying to load data from a www stream which had the following error when "
                   "downloading.\n404: not found"));
  EXPECT_EQ(nullptr, request->GetData());
  EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
  request->Release();
}

TEST_F(CachedRequests, ABundleFailingTheCompatibilityTestIsReportedYetHandedOut) {
  SetRuntimeClassHashSource([](int classID) { return classID == ClassID::Texture2D ? 0x99u : 0u; });
  std::string error;
  AssetBundle* bundle = Request(m_Server.Url("/heroes.bundle"), 2, 0, &error);
  ASSERT_NE(nullptr, bundle);
  EXPECT_NE(std::string::npos, error.find("contains run-time classes of incompatible version")) << error;
  UnloadAssetBundle(bundle, true);
}

TEST_F(CachedRequests, CancellingUnloadsABundleNobodyTook) {
  PutIntoCache(m_Built, "http://cdn/heroes.bundle", 4);
  WWWCached* request = WWWCached::Create("http://cdn/heroes.bundle", 4, 0);
  request->Cancel();
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(m_Manager->IsStreamLoaded(m_Built.files[0].first));
  request->Release();
  EXPECT_EQ(0u, m_Server.RequestCount());
}

// A download straight into memory, through the platform request.
TEST_F(CachedRequests, APlainRequestsDownloadBecomesABundle) {
  WWW* request = WWW::Create(m_Server.Url("/heroes.bundle").c_str(), nullptr, 0, {}, false, 0, 0);
  request->BlockUntilDone();
  AssetBundle* bundle = GetAssetBundleFromWWW(*request);
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(request->GetWebStream(), bundle->GetDownloadStream());
  UnloadAssetBundle(bundle, true);
  request->Release();
}

// A coroutine waiting on a request resumes once, from the next frame on, and the request lives until then.
class WaitingOnRequests : public DelayedCallTest {};

TEST_F(WaitingOnRequests, CallWhenDoneRunsOnceInALaterFrame) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return LocalHttpServer::Response(); });
  WWW* request = WWW::Create(server.Url("/").c_str(), nullptr, 0, {}, false, 0, 0);
  request->BlockUntilDone();
  static int calls;
  static int cleanups;
  calls = cleanups = 0;
  ObjectHandle waiter = ProduceForTest(ClassID::Material);
  WWW::CallWhenDone(
      request, [](Object*, void*) { ++calls; }, waiter.get(), nullptr, [](void*) { ++cleanups; });
  request->Release();  // the waiting record keeps it alive
  RunFramePhases();
  EXPECT_EQ(0, calls);  // already done, yet not in the frame it was asked in
  BeginFrame(1, 1.0);
  RunFramePhases();
  BeginFrame(2, 2.0);
  RunFramePhases();
  EXPECT_EQ(1, calls);
  EXPECT_EQ(1, cleanups);
  EXPECT_EQ(0u, Calls().GetCallCount());
}

}  // namespace
