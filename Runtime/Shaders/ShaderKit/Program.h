#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <google/dense_hash_map>

class ShaderErrors;
struct ShaderPropertyNameSet;
struct VertexChannelBindings;

namespace ShaderKit {

class PropertySheet;
class SubProgram;
struct ParserProgram;
struct ParserSubProgram;

// Keyword sets are 64 bits: bit k for keyword index k.
using KeywordMask = uint64_t;
// The keywords enabled for all drawing, as one mask.
KeywordMask GetGlobalKeywordMask();

// Binds what a texture's coordinate generation reads: sphere and cube maps the normal, object-linear nothing,
// everything else (none, eye-linear, -1 for a texture found nowhere) the mesh's first texture coordinates to
// the given texcoord target.
void BindTexGenChannel(VertexChannelBindings& bindings, int texGen, int target);

// The compiled variants of one GPU program kind of a pass, one per keyword combination it was compiled
// for. Drawing asks for the variant that best fits the enabled keywords; the answer is cached per keyword
// set. Shared by reference count between passes and the device; the last Release destroys it.
class Program {
 public:
  Program(int expectedCount, int programKind);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release();

  // Keeps a variant whose GPU program the device supports (any on the null device); destroys the others
  // and remembers the refusal. Null adds nothing.
  void AddSubProgram(SubProgram* variant, KeywordMask keywords);
  // The best variant for the keyword set, chosen once per set; null when there is none.
  SubProgram* GetMatchingSubProgram(KeywordMask keywords);
  // Each keyword a variant shares with the set scores 1, each it needs that the set lacks costs 16; the
  // first best variant wins.
  SubProgram* FindBestMatchingSubProgram(KeywordMask keywords) const;
  // False when a variant was refused.
  bool IsSupported() const;
  // The mesh channels the variants read (and refreshes the shadow-variant flag).
  uint32_t GetSourceChannels();
  bool HasShadowVariants() const { return m_HasShadowVariants; }
  // Binds, for each variant's texture parameter j, the channel its texture's coordinate generation needs
  // to target 5 + j.
  void BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* properties) const;

  int GetProgramKind() const { return m_ProgramKind; }
  int GetGpuProgramID() const { return m_GpuProgramID; }
  void SetGpuProgramID(int id) { m_GpuProgramID = id; }
  const std::vector<SubProgram*>& GetSubPrograms() const { return m_SubPrograms; }
  const std::vector<KeywordMask>& GetSubProgramKeywords() const { return m_SubProgramKeywords; }
  // How many times a keyword set was chosen for (not answered from the cache).
  int GetSelectionCount() const { return m_SelectionCount; }

 private:
  struct KeywordHash {
    size_t operator()(KeywordMask keywords) const;
  };

  ~Program();
  void UpdateShadowVariantFlag();

  std::atomic<int> m_RefCount{1};
  std::vector<SubProgram*> m_SubPrograms;
  std::vector<KeywordMask> m_SubProgramKeywords;
  google::dense_hash_map<KeywordMask, SubProgram*, KeywordHash> m_VariantCache;
  int m_ParserIndex = -1;
  int m_ProgramKind;
  int m_GpuProgramID = -1;
  int m_SelectionCount = 0;
  bool m_HadSubPrograms = false;
  bool m_HasRejectedSubProgram = false;
  bool m_HasShadowVariants = false;
};

// The variants of a parsed program kind that this device can run, compiled and grouped by keyword set:
// per set (in order of first appearance) the usable ones, or the unusable ones when there is none. Returns
// a program holding one reference for the caller. Property uses of the parameters go into names.
Program* BuildProgramVariants(const ParserProgram& parsed, int programKind, int gpuProgramID,
                              ShaderErrors& errors, ShaderPropertyNameSet& names);
// Compiles one parsed sub-program and lays out its parameters.
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors,
                             ShaderPropertyNameSet& names);

}  // namespace ShaderKit
