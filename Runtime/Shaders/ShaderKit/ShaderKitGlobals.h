#pragma once

namespace ShaderKit {

// What engine graphics start-up (and the first shader) calls once: the global level-of-detail limit back to
// 2147483647 and the global property sheet in place. A second call does nothing.
void InitShaderKitGlobals();
// Engine shutdown, after the default shader is gone: the global sheet's values, the tag registry (with the
// property names and keywords) and the parser's shader name are released; a later Init starts afresh.
void CleanupShaderKitGlobals();

}  // namespace ShaderKit
