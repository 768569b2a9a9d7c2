#include "Platform/GLES/MainDisplay.h"

#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

struct DisplayState {
  int api = 2;
  int width = 1024;
  int height = 768;
  GLESContext* mainContext = nullptr;
};

DisplayState& GetDisplayState() {
  static DisplayState state;
  return state;
}

bool IsOpenGLES(int api) {
  return api == 2 || api == 3;
}

}  // namespace

int OrvexSelectedRenderingAPI() {
  return GetDisplayState().api;
}

void SelectHeadlessRenderingAPI(int api) {
  GetDisplayState().api = api;
}

void SetHeadlessDisplaySize(int width, int height) {
  DisplayState& state = GetDisplayState();
  state.width = width;
  state.height = height;
}

GLESContext* OrvexGetMainEAGLContext() {
  DisplayState& state = GetDisplayState();
  if (state.mainContext == nullptr && IsOpenGLES(state.api))
    state.mainContext = CreateGLESContext(state.api, state.width, state.height);
  return state.mainContext;
}

bool TryInitEAGLContext(int apiVersion) {
  DisplayState& state = GetDisplayState();
  state.mainContext = CreateGLESContext(apiVersion, state.width, state.height);
  return state.mainContext != nullptr;
}

void OrvexInitMainDisplayRendering(int& width, int& height) {
  const DisplayState& state = GetDisplayState();
  width = state.width;
  height = state.height;
  if (GLESContext* context = OrvexGetMainEAGLContext()) MakeCurrentGLESContext(context);
}

GLESContext* OrvexGetMainDisplayContextGLES() {
  return OrvexGetMainEAGLContext();
}

bool SetCurrentEAGLContext(GLESContext* context) {
  return MakeCurrentGLESContext(context);
}

namespace {

class HeadlessRenderingShell final : public RenderingShell {
 public:
  void* MainGLContext() const override { return OrvexGetMainEAGLContext(); }
  void InitMainDisplayRendering(int* width, int* height) override {
    OrvexInitMainDisplayRendering(*width, *height);
  }
  void* MainDisplayGLContext() const override { return OrvexGetMainDisplayContextGLES(); }
  void SetCurrentGLContext(void* context) override {
    SetCurrentEAGLContext(static_cast<GLESContext*>(context));
  }
  bool SetWindowRect(float x, float y, float width, float height) override {
    GetRenderManager().SetWindowRect({x, y, width, height});
    return true;
  }
};

}  // namespace

void InstallHeadlessRenderingShell() {
  static HeadlessRenderingShell shell;
  SetRenderingShell(&shell);
}
