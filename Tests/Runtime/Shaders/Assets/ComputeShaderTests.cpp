#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/Assets/ComputeShader.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// The binary image of a compute shader, written field by field as a data file holds it.
class ComputeShaderImage {
 public:
  explicit ComputeShaderImage(const std::string& name) { String(name); }

  ComputeShaderImage& Int(int32_t value) {
    const auto word = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
      m_Bytes.push_back(static_cast<uint8_t>(word >> shift));
    return *this;
  }
  // Text and byte arrays: a length, the bytes, padding to the next 4-byte boundary.
  ComputeShaderImage& String(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    while (m_Bytes.size() % 4 != 0)
      m_Bytes.push_back(0);
    return *this;
  }
  // `count` resources named name0, name1... with bind points first, first + 1...
  ComputeShaderImage& Resources(int count, const std::string& name, int first) {
    Int(count);
    for (int i = 0; i < count; ++i)
      String(name + std::to_string(i)).Int(first + i);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

 private:
  std::vector<uint8_t> m_Bytes;
};

struct KernelShape {
  int constantBuffers = 1;
  int textures = 2;
  int bufferSize = 64;
};

// One kernel "Main" with code "abc" using constant buffer "Params0" at bind point 3, `textures` textures
// (bind points 10...), one built-in sampler (2 at bind point 5), one input and one output buffer; the shader
// declares `constantBuffers` buffers of `bufferSize` bytes, named Params0, Params1...
std::vector<uint8_t> KernelImage(const KernelShape& shape) {
  ComputeShaderImage image("Blur");
  image.Int(1).String("Main");
  image.Resources(1, "Params", 3).Resources(shape.textures, "Tex", 10);
  image.Int(1).Int(2).Int(5);
  image.Resources(1, "In", 7).Resources(1, "Out", 8).String("abc");
  image.Int(shape.constantBuffers);
  for (int i = 0; i < shape.constantBuffers; ++i) {
    image.String("Params" + std::to_string(i)).Int(shape.bufferSize);
    image.Int(1).String("_Scale").Int(0).Int(0).Int(1).Int(1).Int(4);
  }
  return image.Bytes();
}

using ComputeShaderTest = ShaderAssetsTest;

TEST_F(ComputeShaderTest, ReadingAndWritingGivesTheSameBytesAndFillsTheKernelTables) {
  const std::vector<uint8_t> bytes = KernelImage({.constantBuffers = 2});
  auto* shader = static_cast<ComputeShader*>(ReadObject(ClassID::ComputeShader, bytes));
  EXPECT_EQ(WriteBytes(*shader), bytes);
  ASSERT_TRUE(shader->HasDeviceResources());
  ASSERT_EQ(shader->GetKernelTables().size(), 1u);
  const ComputeShader::KernelTable& table = shader->GetKernelTables()[0];
  EXPECT_EQ(table.constantBufferBindPoints[0], 3);
  EXPECT_EQ(table.constantBufferBindPoints[1], -1);  // Params1 is not used by the kernel
  EXPECT_EQ(table.textureBindPoints[1], 11);
  EXPECT_EQ(table.samplers[0], 2 * 65536 + 5);
  EXPECT_EQ(table.inBufferBindPoints[0], 7);
  EXPECT_EQ(table.outBufferBindPoints[0], 8);
  EXPECT_EQ(shader->GetConstantBufferOffset(1), 64);
  EXPECT_EQ(shader->GetConstantBufferTotalSize(), 128);
}

TEST_F(ComputeShaderTest, DataThatDoesNotFitTheTablesIsRefused) {
  const KernelShape refused[] = {
      {.textures = ComputeShader::kMaxEntries + 1},
      {.constantBuffers = ComputeShader::kMaxEntries + 1},
      {.bufferSize = -4},
      {.bufferSize = ComputeShader::kMaxConstantBufferSize + 1},
  };
  for (const KernelShape& shape : refused) {
    LogCapture log;
    auto* shader = static_cast<ComputeShader*>(ReadObject(ClassID::ComputeShader, KernelImage(shape)));
    EXPECT_FALSE(shader->HasDeviceResources());
    EXPECT_TRUE(shader->GetKernelTables().empty());
    EXPECT_TRUE(log.Contains("Compute shader 'Blur' does not fit its binding tables")) << log.Text();
  }
}

}  // namespace
