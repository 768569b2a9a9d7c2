#pragma once

#include <cstdint>
#include <string>

class AssetBundle;
class DownloadStream;
class Object;
class WWW;
struct AssetBundleScriptInfo;
namespace zemra {
class ClassInfo;
}  // namespace zemra

// Making asset bundles out of downloads, testing them against this runtime, taking assets out of them and
// unloading them. Main thread, except that cached-bundle loads make bundles on the loading thread.

// A bundle out of a finished in-memory download, whose files are registered as in-memory files; the same
// bundle again when the download already made one. Null (with the error logged) when the download is no
// bundle, a file of it is already loaded, or it fails the compatibility test. bundleName names the
// bundle in messages (its URL).
AssetBundle* ExtractAssetBundle(DownloadStream* stream, const std::string& bundleName,
                                bool testCompatibility);
// The directory object of registered files (local ID 1 or 2 of the first file), or a new empty bundle
// that fails the runtime test; with a stream the bundle holds it and the stream remembers the bundle.
AssetBundle* LoadAssetBundle(const std::string& bundleName, const std::string& firstFileName,
                             DownloadStream* stream, bool testCompatibility);
// The script, class and runtime tests; on failure the error text says why (each differing hash is also
// logged as a warning).
bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error);
// The first asset under the name that is of the managed class, or a game object carrying a component of it
// (then the component); its preload set is read first. Null when there is none.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name,
                                       const zemra::ClassInfo* klass);
// The main asset, after its preload set.
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle);
// Reads the preload set of the asset under the name (the main asset for an empty name) unless the asset is
// unknown, already live or has no preload entries.
void LoadAssetBundleAssetPreloadSet(AssetBundle& bundle, const std::string& assetName);
// The bundle of a finished request: the cached request's own, else one made from its download.
AssetBundle* GetAssetBundleFromWWW(WWW& request);
// Unregisters the bundle's files and destroys the bundle; with unloadAllObjects also every object loaded
// from them, else those objects live on without a file. Keeps the loading thread out meanwhile.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllObjects);

// Where the compatibility test finds the hashes this runtime supports: the loaded script of a bundle's
// script entry (false when no such script is loaded) and the build settings' hash of a class ID (0 when the
// class is not listed). Without a source every entry is skipped.
using ScriptSerializationHashSource = bool (*)(const AssetBundleScriptInfo& script, uint32_t* hash);
using RuntimeClassHashSource = uint32_t (*)(int classID);
void SetScriptSerializationHashSource(ScriptSerializationHashSource source);
void SetRuntimeClassHashSource(RuntimeClassHashSource source);
