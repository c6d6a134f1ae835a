// GraphicsApiHandler: the one holder of the OpenGL context and of every piece
// of pipeline state (matrices and frustum, target, shader, clip, blend, depth,
// culling, samplers, bindings), plus Bounds and the texture view table.
#pragma once

#include "runtime/core/matrix_math.h"
#include "runtime/core/vec_type.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLFunctions_4_5_Core;

namespace CppProject {

class Shader;
class Surface;
class FrameBuffer;
class PrimitiveRenderer;
struct Vertex;

// An OpenGL object name (texture, buffer, framebuffer, sampler, program,
// vertex array); 0 is "none". Kept free of GL headers so that code outside
// runtime/graphics can include this file.
using GlName = unsigned int;

// Result codes in the HRESULT convention the runtime's error paths speak:
// negative is failure. GlResult maps a GL error onto them.
namespace GpuResult {
constexpr int64_t Ok = 0;
constexpr int64_t False = 1;
constexpr int64_t OutOfMemory = int32_t(0x8007000E);
constexpr int64_t InvalidArg = int32_t(0x80070057);
constexpr int64_t Pointer = int32_t(0x80004003);
constexpr int64_t Fail = int32_t(0x80004005);
constexpr int64_t DeviceRemoved = int32_t(0x887A0005);
constexpr int64_t DeviceHung = int32_t(0x887A0006);
constexpr int64_t DeviceReset = int32_t(0x887A0007);
constexpr int64_t DriverInternalError = int32_t(0x887A0020);
}  // namespace GpuResult

// The system's text for a result code (no trailing line break).
QString GpuResultMessage(int64_t hr);

// Axis-aligned box of meshes, batch groups and frustum tests. An empty box
// has min and max zero.
struct Bounds {
    VecType min{0, 0, 0};
    VecType max{0, 0, 0};
    bool empty = true;

    Bounds() = default;
    // The box of the positions of count 36-byte Vertex records.
    Bounds(const Vertex* vertices, int64_t count);
    void AddPoint(const VecType& p);
    void AddPoint(double x, double y, double z);
    // Nothing when other is empty.
    void AddBox(const Bounds& other);
    // The eight corners of other through m (no division by w); nothing when
    // other is empty.
    void AddTransformedBox(const Bounds& other, const Matrix& m);
};

// Process-wide table from texture handle (from 1, shared by textures and
// frame buffers) to the GL texture that shaders sample, the set of handles
// whose mip levels exist, and a counter that moves on every change of either.
struct TextureViewTable {
    QHash<int64_t, GlName> views;
    QHash<int64_t, bool> mipmapped;
    int64_t nextHandle = 1;
    int64_t changeCounter = 0;

    // A fresh handle (never reused).
    int64_t NewHandle() { return nextHandle++; }
    void Set(int64_t handle, GlName view) {
        views[handle] = view;
        ++changeCounter;
    }
    // Drops the handle's view and mip flag and counts a change.
    void Remove(int64_t handle) {
        views.remove(handle);
        mipmapped.remove(handle);
        ++changeCounter;
    }
    GlName Find(int64_t handle) const { return views.value(handle, 0); }
};
extern TextureViewTable textureViews;

// What the layer lets GPU resources take, since llvmpipe allocates them from
// system memory and a refusal there is a crash, not an error. Every texture,
// frame buffer and GPU buffer reserves its bytes before it is made.
struct GpuMemoryBudget {
    int64_t limit = 0;  // bytes; set at start-up from the machine's memory
    int64_t used = 0;

    // True (and counted) when the bytes fit.
    bool Reserve(int64_t bytes);
    void Release(int64_t bytes);
};
extern GpuMemoryBudget gpuMemory;

// Entry points of the vertex batcher, installed by it when it is made (the
// handler is below it and calls up only through these). Null until then.
struct VertexBatchHooks {
    void (*flushAll)() = nullptr;       // merged, then recorded draws
    void (*flushMerged)() = nullptr;
    void (*flushRecorded)() = nullptr;
    bool (*groupsPending)() = nullptr;
    void (*closeGroups)() = nullptr;
};

// One blend state made for a script factor quadruple. `state` is the entry's
// own index: equal quadruples share one entry.
struct BlendCacheEntry {
    int64_t srcFactor, dstFactor, srcAlphaFactor, dstAlphaFactor;
    int state;           // index of this entry
    unsigned glSrc, glDst, glSrcAlpha, glDstAlpha;  // GL factors
};

// One depth-stencil state of the fixed table (keys 0 to 4).
struct DepthStencilState {
    bool depthTest;
    bool depthWrite;
    bool stencil;
    unsigned readMask, writeMask;
    unsigned func;  // GL stencil function
};

class GraphicsApiHandler {
  public:
    Shader* currentShader = nullptr;
    Surface* currentTarget = nullptr;
    bool clipActive = false;
    QRect clipRect;
    Matrix world = Matrix::Identity(), view = Matrix::Identity(), projection = Matrix::Identity(),
           viewProjection = Matrix::Identity();
    Matrix frustumView, frustumProjection;
    VecType frustumPlanes[6];
    bool frustumDirty = true;
    bool depthWrite = false, depthTest = false, culling = true, cullFront = false;
    int64_t blendSrc = 0, blendDst = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    bool defaultFilter = false;
    bool defaultRepeat = true;
    int64_t lodBias = 0;
    bool mipmapping = true;

    // The context every window shares, made current on an offscreen surface
    // outside the windows; gl resolves its functions.
    QOpenGLContext* context = nullptr;
    QOffscreenSurface* offscreen = nullptr;
    QOpenGLFunctions_4_5_Core* gl = nullptr;

    QHash<int64_t, GlName> samplerStates;          // keys 0, 1, 20, 21
    int currentCullMode = 3;                       // 1 none, 2 front, 3 back
    DepthStencilState depthStencilStates[5];
    int currentDepthStencil = 2;
    std::vector<BlendCacheEntry> blendCache;
    int64_t blendCurrent = -1;
    int blendOpaque = -2, blendNoColor = -3;       // pseudo states, see ApplyBlend
    int appliedBlend = -1;                         // what the context has
    QHash<int64_t, int> colorFactorMap, alphaFactorMap;
    bool deviceSuspended = false;
    bool tearingSupported = false;
    std::vector<GlName> extraTargets;              // colour textures, index 0 the main target
    GlName extraDepthView = 0;
    GlName extraFramebuffer = 0;                   // the FBO that binds extraTargets
    GlName samplerPoint = 0, samplerLinear = 0, samplerPointMip = 0, samplerLinearMip = 0;
    GlName boundProgram = 0;
    GlName boundInputLayout = 0;                   // vertex array object
    int boundTopology = 0;                         // GL primitive mode of the next draw
    GlName boundConstantBuffers[2] = {0, 0};       // uniform buffer bindings 0 and 1
    GlName boundSamplers[32] = {};
    GlName boundTextures[32] = {};
    int64_t boundTextureCount = 0;
    GlName boundVertexBuffer = 0, boundIndexBuffer = 0;
    int32_t boundVertexStride = 0;
    GlName boundFramebuffer = 0;
    // 1x1 transparent texture bound wherever no texture is: sampling an
    // unbound slot gives (0, 0, 0, 0).
    GlName transparentTexture = 0;

    PrimitiveRenderer* primitiveRenderer = nullptr;
    VertexBatchHooks vertexBatch;
    // Runs at the end of Init (the application's resource loading).
    std::function<void()> loadResources;

    GraphicsApiHandler();
    // The application's handler is never destroyed; a handler made for a
    // test clears the global pointer when it goes.
    ~GraphicsApiHandler();
    GraphicsApiHandler(const GraphicsApiHandler&) = delete;
    GraphicsApiHandler& operator=(const GraphicsApiHandler&) = delete;

    // Makes the context (4.5 core; a debug context when asked), sets the
    // conventions every picture relies on and every state object, then runs
    // loadResources. A context that cannot be made is fatal.
    void Init(bool debugContext = false);
    // Makes the shared context current on the offscreen surface.
    void MakeCurrent();

    // False for hr >= 0; otherwise the fatal path with "OpenGL error: " and
    // the message (a lost device is logged once). Does not return then.
    bool Check(int64_t hr, const char* functionName, int64_t line);
    // The pending GL error as a result code (Ok when none).
    int64_t GlResult();

    void SetMatrix(int64_t kind, const Matrix& m);
    void UpdateFrustum();
    bool BoxInFrustum(const Bounds& box) const;

    void ClearColor(double r, double g, double b, double a);
    void ClearDepth();
    void ClipBegin(const QRect& rect);
    void ClipEnd();
    void SetExtraTarget(int64_t index, FrameBuffer* frameBuffer);
    void ResetExtraTargets();
    int GetMaxTextureSize() const { return maxTextureSize; }
    bool IsDeviceReady() const { return true; }

    void SetCulling(bool on);
    void SetCullFront(bool on);
    void SetDepthTest(bool on);
    void SetDepthWrite(bool on);
    void SetBlendingFuncs(int64_t src, int64_t dst, int64_t srcAlpha, int64_t dstAlpha);
    void SetLODBias(int64_t bias);
    void CacheSamplers();
    // The linked program that draws (GL links both stages into one).
    void SetShaders(GlName program);
    // Vertex array, GL primitive mode, uniform buffers bound from binding 0.
    void SetInputState(GlName inputLayout, int topology, const GlName* constantBuffers, int count);
    void SetSamplersAndTextures(const GlName* samplers, const GlName* textures, int count);
    void UnbindTextures();
    // Slot-0 vertex buffer and 32-bit index buffer of the bound vertex array.
    void SetBuffers(GlName vertexBuffer, int32_t stride, GlName indexBuffer);
    // Draw-target binding used by frame buffers and the window code.
    void BindFramebuffer(GlName framebuffer, int width, int height);
    // Sets blendOpaque, blendNoColor or a blendCache entry on the context.
    void ApplyBlend(int state);

    // Everything pending: the 2D batch, then the vertex batcher.
    void FlushBatches();

  private:
    int maxTextureSize = 8192;
    void ApplyRasterizer(int cullMode);
    void ApplyDepthStencil(int key);
    void RecomputeFrustum();
    void MakeSamplers();
};

// The one handler (made first by the application, never destroyed).
extern GraphicsApiHandler* graphicsHandler;

// The pending 2D batch and everything the vertex batcher holds.
void FlushBatches();

}  // namespace CppProject
