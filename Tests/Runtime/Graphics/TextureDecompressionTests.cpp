// Software decoding against the formats' definitions; ETC2 against Mesa's own decoder on an OpenGL ES 3
// context (this binary's only context, so Mesa gives it ES 3.2).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <random>
#include <vector>

#include "Platform/GLES/EGLContext.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/TextureDecompression.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels Decode(int format, int width, int height, const Pixels& data, int destinationWidth,
              int destinationHeight, bool* answered = nullptr) {
  Pixels out(static_cast<size_t>(destinationWidth) * destinationHeight * 4, 0xCD);
  const bool ok = DecompressNativeTextureFormat(format, width, height, data.data(), data.size(),
                                                destinationWidth, destinationHeight, out.data());
  if (answered != nullptr) *answered = ok;
  return out;
}

std::array<uint8_t, 4> PixelAt(const Pixels& pixels, int width, int x, int y) {
  const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// ---- ETC2 against Mesa

class Etc2Oracle : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    s_Context = CreateGLESContext(3, 16, 16);
    ASSERT_NE(s_Context, nullptr);
    ASSERT_TRUE(MakeCurrentGLESContext(s_Context));
    ASSERT_TRUE(ResolveGLCoreFunctions());
  }

  // Mesa's decoding of the blocks: compressed textures cannot be render targets, so each texel is
  // fetched into an RGBA8 target and read back.
  static Pixels MesaDecode(GLenum internalFormat, int width, int height, const Pixels& data) {
    GLuint textures[2] = {}, framebuffer = 0;
    gGL.GenTextures(2, textures);
    gGL.BindTexture(GL_TEXTURE_2D, textures[0]);
    gGL.CompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0,
                             static_cast<GLsizei>(data.size()), data.data());
    EXPECT_EQ(gGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL.BindTexture(GL_TEXTURE_2D, textures[1]);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gGL.GenFramebuffers(1, &framebuffer);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    EXPECT_EQ(gGL.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gGL.BindTexture(GL_TEXTURE_2D, textures[0]);
    gGL.UseProgram(FetchProgram());
    gGL.Viewport(0, 0, width, height);
    gGL.DrawArrays(GL_TRIANGLES, 0, 3);
    Pixels pixels(static_cast<size_t>(width) * height * 4);
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gGL.DeleteFramebuffers(1, &framebuffer);
    gGL.DeleteTextures(2, textures);
    return pixels;
  }

  static GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = gGL.CreateShader(kind);
    gGL.ShaderSource(shader, 1, &source, nullptr);
    gGL.CompileShader(shader);
    return shader;
  }

  // A full-screen triangle whose fragments copy the texel under them.
  static GLuint FetchProgram() {
    static GLuint program = 0;
    if (program != 0) return program;
    program = gGL.CreateProgram();
    gGL.AttachShader(program,
                     Compile(GL_VERTEX_SHADER,
                             "#version 300 es\n"
                             "void main() { vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
                             "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n"));
    gGL.AttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                      "#version 300 es\n"
                                      "precision highp float; uniform highp sampler2D t; out vec4 color;\n"
                                      "void main() { color = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }\n"));
    gGL.LinkProgram(program);
    return program;
  }

  static GLESContext* s_Context;
};

GLESContext* Etc2Oracle::s_Context = nullptr;

TEST_F(Etc2Oracle, RandomBlocksOfEveryModeDecodeAsMesaDecodesThem) {
  struct Case {
    int format;
    GLenum internalFormat;
    int blockBytes;
  };
  std::mt19937 random(2024);
  for (const Case& c : {Case{45, 0x9274, 8}, Case{46, 0x9276, 8}, Case{47, 0x9278, 16}}) {
    constexpr int kSize =
        64;  // 256 blocks of random bits reach the individual, differential, T, H and planar modes
    Pixels data(static_cast<size_t>(kSize / 4) * (kSize / 4) * c.blockBytes);
    for (uint8_t& byte : data)
      byte = static_cast<uint8_t>(random());
    EXPECT_EQ(Decode(c.format, kSize, kSize, data, kSize, kSize),
              MesaDecode(c.internalFormat, kSize, kSize, data))
        << "format " << c.format;
  }
}

// ---- ETC2 layout rules

TEST(Etc2, PartialEdgeBlocksAreClippedToTheDestination) {
  const Pixels data(4 * 8, 0);  // 6×6 reads 2×2 blocks
  Pixels out = Decode(45, 6, 6, data, 6, 6);
  EXPECT_EQ(out.size(), 6u * 6 * 4);
  EXPECT_EQ(PixelAt(out, 6, 5, 5)[3], 255);
  bool answered = true;
  Decode(45, 6, 6, Pixels(18), 6, 6, &answered);  // the level size a 6×6 image is stored with
  EXPECT_FALSE(answered);
}

TEST(Etc2, PunchThroughIndexTwoIsTransparentBlack) {
  // Differential block, opaque bit clear, every pixel index 2 (MSB set, LSB clear).
  const Pixels block = {0xF8, 0xF8, 0xF8, 0x00, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(PixelAt(Decode(46, 4, 4, block, 4, 4), 4, 1, 2), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(Etc2, EacAlphaIsClamped) {
  // Base 200, multiplier 15, table 0, every index 7 (modifier 14): 200 + 210 clamps to 255.
  Pixels block = {200, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(PixelAt(Decode(47, 4, 4, block, 4, 4), 4, 3, 3)[3], 255);
}

// ---- PVRTC

// One PVRTC block (8 bytes, little-endian words): modulation word, then colour B << 16 | colour A.
void PutBlock(Pixels& data, int index, uint32_t modulation, uint32_t colorA, uint32_t colorB) {
  const uint32_t words[2] = {modulation, colorB << 16 | colorA};
  for (int w = 0; w < 2; ++w)
    for (int b = 0; b < 4; ++b)
      data[index * 8 + w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
}

constexpr uint32_t kOpaqueRedA = 0x8000 | 31 << 10;  // R5 G5 B4 with the opaque bit
constexpr uint32_t kOpaqueBlueB = 0x8000 | 31;       // R5 G5 B5 with the opaque bit
constexpr uint32_t kTranslucentBlackA = 0;           // alpha 0

TEST(Pvrtc, UniformBlocksModulateBetweenTheirColours) {
  struct Case {
    int format, width, height;
    uint32_t modulation;
    std::array<uint8_t, 4> expected;
  };
  const Case cases[] = {
      {33, 4, 4, 0x00000000, {255, 0, 0, 255}},  // 4 bpp, small image still on a 2 × 2 grid
      {33, 4, 4, 0xFFFFFFFF, {0, 0, 255, 255}},
      {33, 4, 4, 0x55555555, {159, 0, 95, 255}},  // weight 3: (255 × 5 + 0 × 3) / 8
      {31, 8, 8, 0x00000000, {255, 0, 0, 255}},   // 2 bpp on a 2 × 2 grid of 8 × 4 blocks
      {31, 8, 8, 0xFFFFFFFF, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    Pixels data(32);
    for (int block = 0; block < 4; ++block)
      PutBlock(data, block, c.modulation, kOpaqueRedA, kOpaqueBlueB);
    bool answered = false;
    const Pixels out = Decode(c.format, c.width, c.height, data, c.width, c.height, &answered);
    ASSERT_TRUE(answered);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(PixelAt(out, c.width, x, y), c.expected) << c.format << " at " << x << "," << y;
  }
}

TEST(Pvrtc, PunchThroughPixelsLoseTheirAlpha) {
  Pixels data(32);
  for (int block = 0; block < 4; ++block)
    PutBlock(data, block, 0xAAAAAAAA, kOpaqueRedA | 1, kOpaqueBlueB);
  const Pixels out = Decode(32, 4, 4, data, 4, 4);
  EXPECT_EQ(PixelAt(out, 4, 0, 0), (std::array<uint8_t, 4>{127, 0, 127, 0}));
}

TEST(Pvrtc, ColoursBlendBetweenBlockCentres) {
  // 8 × 8 at 4 bpp: block (0, 0) red, the others translucent black. Morton order puts block (1, 0) at 2.
  Pixels data(32);
  PutBlock(data, 0, 0, kOpaqueRedA, 0);
  for (int block = 1; block < 4; ++block)
    PutBlock(data, block, 0, kTranslucentBlackA, 0);
  const Pixels out = Decode(33, 8, 8, data, 8, 8);
  EXPECT_EQ(PixelAt(out, 8, 2, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));  // the centre of block 0
  EXPECT_EQ(PixelAt(out, 8, 4, 2)[0], 127);                                    // half way to block 1
  EXPECT_EQ(PixelAt(out, 8, 6, 6), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(Decompression, UnansweredFormatsAndShortDataWriteNothing) {
  const Pixels data(64, 0);
  for (const int format : {10, 11, 12, 34, 35, 36, 41, 4}) {
    bool answered = true;
    EXPECT_EQ(Decode(format, 4, 4, data, 4, 4, &answered), Pixels(64, 0xCD)) << format;
    EXPECT_FALSE(answered);
  }
  bool answered = true;
  Decode(33, 4, 4, Pixels(31), 4, 4, &answered);
  EXPECT_FALSE(answered);
  Decode(47, 4, 4, Pixels(15), 4, 4, &answered);
  EXPECT_FALSE(answered);
}

}  // namespace
