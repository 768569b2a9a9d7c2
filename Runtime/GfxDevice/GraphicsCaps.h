#pragma once

#include <string>

// What the graphics device in use can do. One record per process: the device fills it while it starts,
// and everything that adapts to the hardware reads it afterwards without a lock. Until a device starts
// every field keeps the default below.
struct DeviceCaps {
  static constexpr int kTextureFormatCount = 64;
  static constexpr int kRenderTextureFormatCount = 21;

  DeviceCaps();

  std::string rendererString, vendorString, driverString, versionString, driverVersionString;
  int vendorID = 0;
  int rendererID = 0;
  int shaderCaps = 20;
  float videoMemoryMB = 16.0f;
  int maxLights = 8;
  int maxAnisoLevel = 1;
  int maxTexUnits = 8;
  int maxTexImageUnits = 1;
  int maxTexCoords = 1;
  int maxTextureSize = 256;
  int maxCubeMapSize = 64;
  int maxRenderTextureSize = 128;
  int maxMRTs = 1;
  bool hasAnisoFilter = false;
  bool hasMipLevelBias = false;
  bool hasMipMaxLevel = false;
  bool hasBlendMinMax = false;
  // What the shader kit checks passes against. Every device of this system emulates the fixed-function
  // pipeline and can grab the screen; the blend and 3D-texture flags are the device's.
  bool hasFixedFunction = true;
  bool hasGrab = true;
  bool hasBlendSquare = false;
  bool hasSeparateAlphaBlend = false;
  bool hasBlendSub = false;
  bool hasBlendLogicOps = false;
  bool supports3DTextures = false;
  bool hasRenderToTexture = false;
  bool supportsTextureFormat[kTextureFormatCount];              // by texture format number
  bool supportsRenderTextureFormat[kRenderTextureFormatCount];  // by render-texture format number
  int npot = 0;  // non-power-of-two textures: 0 none, 1 restricted, 2 full
  // Compressed textures must have power-of-two sizes unless npot is 2 (no OpenGL ES device sets it).
  bool compressedTexturesNeedPowerOfTwo = false;
  int npotRT = 0;  // the same for render textures
  bool hasImageEffects = false;
  // What render textures may be: cube and volume targets, mip levels (not on cube or volume targets where
  // the no- flags say so), multisampled ones resolved without a second surface, the depth buffer sampled
  // as a second texture, and filtering of the depth and floating-point formats.
  bool supportsRenderToCubemap = false;
  bool supportsRenderTo3DTexture = false;
  bool supportsMipMappedRenderTextures = false;
  bool noMipMappedCubeRenderTextures = false;
  bool noMipMapped3DRenderTextures = false;
  bool multisampleResolvesImplicitly = false;
  bool supportsDepthAsSecondaryTexture = false;
  bool noDepthAsSecondaryTexture = false;
  bool filtersAllRenderTextureFormats = false;
  // Drivers that draw dynamic batches with tangents wrongly; mesh renderers draw such runs one by one.
  bool noDynamicBatchesWithTangents = false;

  // The OpenGL ES devices' flags (set by their capability setup; off elsewhere).
  bool hasDepth24 = false;
  bool hasMapBuffer = false;
  bool hasMapBufferRange = false;
  bool hasDiscardFramebuffer = false;
  bool hasHalfFloatLinear = false;
  bool hasNVDepthNonLinear = false;
  bool hasNVDrawBuffers = false;
  bool hasPackedDepthStencil = false;
  bool hasDepthStencilTexture = false;
  bool hasTwoSidedStencil = false;
  bool hasNativeDepthTexture = false;
  bool hasNativeDepthStencilTexture = false;
  bool hasShadowSamplers = false;
  bool hasHalfFloatVertex = false;
  bool hasSRGB = false;
  bool singleBufferRings = false;
  bool preferClientMemory = false;
  bool clientCustomIndices = false;
  bool skipNearZeroAlphaTest = false;
  bool forceFullColorMaskMSAA = false;
  bool finishBeforeUpload = false;
  bool emulateZeroColorMask = false;

  bool hasMSAA = false;
  bool hasRenderToTextureMSAA = false;
  bool hasAppleMSAA = false;
  bool clearOnLoad = false;
  bool immediateTargetApply = false;
  int maxVertexAttribs = 0;
  // Vectors the vertex stage may pass to the fragment stage, as the driver reports its varying limit.
  int maxVaryings = 0;
  int maxSamples = 0;
  int maxVertexTextureUnits = 0;
  unsigned maxSamplesQuery = 0;      // which GL enum answers the sample limit
  unsigned halfFloatVertexType = 0;  // GL type of half-float vertex channels and render textures
  bool isPowerVR = false;
  bool isMali = false;
  bool isAdreno = false;
  bool isTegra = false;
  bool isIntel = false;
  bool isVivante = false;
  bool useProgramBinaryCache = false;
  bool useUniformBlocks = false;
  bool hasDebugMarkers = false;
  bool rebindSameProgram = false;
  bool fragmentHighp = false;
  bool cubeLodWorkaround = false;
  bool alwaysRespecifyBuffers = false;
  bool hasAlphaTestQCOM = false;
  bool hasDebugOutput = false;
  bool forceBufferObjects = false;

  // The OpenGL ES 3 device's choices (set by its capability setup).
  bool isMaliEmulator = false;    // flush before each skinning job, cycle a name after texture deletes
  bool mapPooledBuffers = false;  // pooled buffers are written through mapping
  bool streamChunksInClientMemory = false;  // streamed chunks never go into buffer objects
  bool allowUniformBufferSkinning = false;  // bone matrices may live in a uniform buffer
  bool hasTransformFeedbackSkinning = false;
  int maxUniformBlockSize = 0;
  int maxVertexUniformComponents = 0;
};

// The process-wide record. Written only while the device starts (and by tests), so reads need no lock.
DeviceCaps& GetDeviceCaps();
