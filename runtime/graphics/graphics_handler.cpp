// GraphicsApiHandler: context start-up with the conventions that keep
// pictures and read-backs in Direct3D's orientation, the state caches and
// setters, matrices and frustum, clears, clipping and extra targets.
#include "runtime/graphics/graphics_handler.h"

#include "runtime/log/log.h"
#include "runtime/graphics/frame_buffer.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_5_Core>
#include <QSurfaceFormat>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace CppProject {

GraphicsApiHandler* graphicsHandler = nullptr;
TextureViewTable textureViews;
GpuMemoryBudget gpuMemory;

namespace {

// Half the machine's memory, at most 8 GiB: what GPU resources may take
// before the layer refuses them as out of graphics memory.
int64_t DefaultGpuBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    int64_t total = (pages > 0 && pageSize > 0) ? int64_t(pages) * pageSize : (int64_t(4) << 30);
    return std::min<int64_t>(total / 2, int64_t(8) << 30);
}

QString Hex(int64_t v) { return QString::number(uint32_t(v), 16).toUpper(); }

}  // namespace

bool GpuMemoryBudget::Reserve(int64_t bytes) {
    if (limit == 0) limit = DefaultGpuBudget();
    if (bytes < 0 || used + bytes > limit) return false;
    used += bytes;
    return true;
}

void GpuMemoryBudget::Release(int64_t bytes) { used = std::max<int64_t>(0, used - bytes); }

QString GpuResultMessage(int64_t hr) {
    switch (hr) {
        case GpuResult::OutOfMemory: return "Not enough memory resources are available to complete this operation.";
        case GpuResult::InvalidArg: return "The parameter is incorrect.";
        case GpuResult::Pointer: return "Invalid pointer";
        case GpuResult::Fail: return "Unspecified error";
        case GpuResult::DeviceRemoved:
            return "The GPU device instance has been suspended. Use GetDeviceRemovedReason to determine the appropriate action.";
        case GpuResult::DeviceHung: return "The GPU will not respond to more commands, most likely because of an invalid command passed by the calling application.";
        case GpuResult::DeviceReset: return "The GPU will not respond to more commands, most likely because some other application submitted invalid commands.";
        case GpuResult::DriverInternalError: return "An internal issue prevented the driver from carrying out the specified operation.";
        default: return "Unknown error 0x" + Hex(hr);
    }
}

// ---- Bounds ---------------------------------------------------------------

void Bounds::AddPoint(double x, double y, double z) {
    if (empty) {
        min = VecType(x, y, z);
        max = VecType(x, y, z);
        empty = false;
        return;
    }
    min.v[0] = std::min(min.v[0], x), min.v[1] = std::min(min.v[1], y), min.v[2] = std::min(min.v[2], z);
    max.v[0] = std::max(max.v[0], x), max.v[1] = std::max(max.v[1], y), max.v[2] = std::max(max.v[2], z);
}

Bounds::Bounds(const Vertex* vertices, int64_t count) {
    // Each 36-byte record starts with its position as three floats.
    const auto* bytes = reinterpret_cast<const unsigned char*>(vertices);
    for (int64_t i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, bytes + i * 36, sizeof p);
        AddPoint(p[0], p[1], p[2]);
    }
}

void Bounds::AddPoint(const VecType& p) { AddPoint(p.v[0], p.v[1], p.v[2]); }

void Bounds::AddBox(const Bounds& other) {
    if (other.empty) return;
    AddPoint(other.min);
    AddPoint(other.max);
}

void Bounds::AddTransformedBox(const Bounds& other, const Matrix& m) {
    if (other.empty) return;
    for (int i = 0; i < 8; ++i) {
        const double x = (i & 1) ? other.max.v[0] : other.min.v[0];
        const double y = (i & 2) ? other.max.v[1] : other.min.v[1];
        const double z = (i & 4) ? other.max.v[2] : other.min.v[2];
        AddPoint(m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                 m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]);
    }
}

// ---- construction and start-up --------------------------------------------

GraphicsApiHandler::GraphicsApiHandler() {
    for (auto& p : frustumPlanes) p = VecType(0, 0, 0, 0);
    // Keys 0..4 of the fixed depth-stencil table.
    depthStencilStates[0] = {true, true, false, 0, 0, GL_ALWAYS};
    depthStencilStates[1] = {true, false, false, 0, 0, GL_ALWAYS};
    depthStencilStates[2] = {false, false, false, 0, 0, GL_ALWAYS};
    depthStencilStates[3] = {false, false, true, 0x00, 0xFF, GL_ALWAYS};
    depthStencilStates[4] = {false, false, true, 0xFF, 0x00, GL_EQUAL};
    graphicsHandler = this;
}

GraphicsApiHandler::~GraphicsApiHandler() {
    if (graphicsHandler == this) graphicsHandler = nullptr;
}

void GraphicsApiHandler::MakeCurrent() {
    if (context && offscreen && QOpenGLContext::currentContext() != context) context->makeCurrent(offscreen);
}

void GraphicsApiHandler::Init(bool debugContext) {
    const char* fn = "CppProject::GraphicsApiHandler::Init";
    QSurfaceFormat format;
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    if (debugContext) format.setOption(QSurfaceFormat::DebugContext);
    context = new QOpenGLContext();
    context->setFormat(format);
    if (!context->create() || context->format().majorVersion() * 10 + context->format().minorVersion() < 45)
        FatalErrorAt("OpenGL error: could not create an OpenGL 4.5 core context", fn, __LINE__);
    offscreen = new QOffscreenSurface();
    offscreen->setFormat(context->format());
    offscreen->create();
    if (!context->makeCurrent(offscreen)) FatalErrorAt("OpenGL error: could not make the context current", fn, __LINE__);
    gl = context->versionFunctions<QOpenGLFunctions_4_5_Core>();
    if (!gl || !gl->initializeOpenGLFunctions())
        FatalErrorAt("OpenGL error: the driver lacks OpenGL 4.5 core functions", fn, __LINE__);

    const char* renderer = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
    LogWrite("Graphics device: " + QString::fromUtf8(renderer ? renderer : "unknown"));
    GLint maxSize = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize = maxSize >= 16384 ? 16384 : 8192;

    // Direct3D's conventions: texture row 0 on top, depth 0..1, clockwise
    // front faces, first-vertex provoking, no depth clipping.
    gl->glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    gl->glFrontFace(GL_CW);
    gl->glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    gl->glEnable(GL_DEPTH_CLAMP);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDisable(GL_SCISSOR_TEST);

    MakeSamplers();
    ApplyRasterizer(3);
    ApplyDepthStencil(2);
    for (int f = 1; f <= 11; ++f) {
        colorFactorMap[f] = f;
        alphaFactorMap[f] = f == 3 ? 5 : f == 4 ? 6 : f == 9 ? 7 : f == 10 ? 8 : f;
    }
    ApplyBlend(blendOpaque);

    const uint8_t clear[4] = {0, 0, 0, 0};
    gl->glCreateTextures(GL_TEXTURE_2D, 1, &transparentTexture);
    gl->glTextureStorage2D(transparentTexture, 1, GL_RGBA8, 1, 1);
    gl->glTextureSubImage2D(transparentTexture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    GlName unbound[32];
    for (auto& s : unbound) s = transparentTexture;
    gl->glBindTextures(0, 32, unbound);
    gl->glCreateFramebuffers(1, &extraFramebuffer);
    Check(GlResult(), fn, __LINE__);

    if (loadResources) loadResources();
}

void GraphicsApiHandler::MakeSamplers() {
    const char* fn = "CppProject::GraphicsApiHandler::Init";
    struct Desc {
        int key;
        GLenum minFilter, magFilter;
        bool mips;
    };
    static const Desc descs[4] = {{0, GL_NEAREST, GL_NEAREST, false},
                                  {1, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, true},
                                  {20, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, false},
                                  {21, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true}};
    for (const Desc& d : descs) {
        GlName s = samplerStates.value(d.key, 0);
        if (!s) gl->glCreateSamplers(1, &s);
        // Filters 0 and 20 never reach past level 0 (MaxLOD 0); the minifying
        // filter keeps a mip mode so that the LOD range decides, as it does there.
        gl->glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, d.key == 0 ? GL_NEAREST : d.key == 20 ? GL_LINEAR : d.minFilter);
        gl->glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, d.magFilter);
        gl->glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        gl->glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, 0);
        gl->glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.mips ? FLT_MAX : 0);
        gl->glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, float(lodBias));
        samplerStates[d.key] = s;
    }
    Check(GlResult(), fn, __LINE__);
    CacheSamplers();
}

// ---- errors ---------------------------------------------------------------

int64_t GraphicsApiHandler::GlResult() {
    if (!gl) return GpuResult::Ok;
    int64_t result = GpuResult::Ok;
    for (GLenum e; (e = gl->glGetError()) != GL_NO_ERROR;) {
        if (result != GpuResult::Ok) continue;
        switch (e) {
            case GL_OUT_OF_MEMORY: result = GpuResult::OutOfMemory; break;
            case GL_CONTEXT_LOST: result = GpuResult::DeviceRemoved; break;
            default: result = GpuResult::InvalidArg; break;
        }
    }
    return result;
}

bool GraphicsApiHandler::Check(int64_t hr, const char* functionName, int64_t line) {
    if (hr >= 0) return false;
    QString message = GpuResultMessage(hr);
    const bool lost = hr == GpuResult::DeviceRemoved || hr == GpuResult::DeviceHung || hr == GpuResult::DeviceReset ||
                      hr == GpuResult::DriverInternalError || message.contains("GetDeviceRemovedReason");
    if (lost) {
        if (!deviceSuspended) {
            deviceSuspended = true;
            int64_t reason = hr;
            if (gl) {
                switch (gl->glGetGraphicsResetStatus()) {
                    case GL_GUILTY_CONTEXT_RESET: reason = GpuResult::DeviceHung; break;
                    case GL_INNOCENT_CONTEXT_RESET: reason = GpuResult::DeviceReset; break;
                    case GL_UNKNOWN_CONTEXT_RESET: reason = GpuResult::DeviceRemoved; break;
                    default: break;
                }
            }
            const QString reasonText = GpuResultMessage(reason);
            message = "GPU device instance suspended: " + reasonText;
            LogWrite("OpenGL device lost, reason 0x" + Hex(reason) + ": " + reasonText);
        } else {
            message = "GPU device instance suspended";
        }
    }
    FatalErrorAt("OpenGL error: " + message, functionName, line);
}

// ---- matrices and frustum -------------------------------------------------

void GraphicsApiHandler::SetMatrix(int64_t kind, const Matrix& m) {
    if (kind == 0) {
        view = m;
        if (!frustumDirty && !MatrixEquals(view, frustumView)) frustumDirty = true;
        if (currentShader) currentShader->SetMatrixBlock(MatrixBlockIndex::V, view, false);
    } else if (kind == 2) {
        world = m;
        if (currentShader) currentShader->SetMatrixBlock(MatrixBlockIndex::M, world, false);
    } else if (kind == 1) {
        projection = m;
        Matrix::Multiply(view, viewProjection, projection);
        if (currentShader) currentShader->SetMatrixBlock(MatrixBlockIndex::P, projection, false);
        if (!frustumDirty && !MatrixEquals(projection, frustumProjection)) frustumDirty = true;
        if (frustumDirty && projection.m[15] == 0) RecomputeFrustum();
    }
}

void GraphicsApiHandler::UpdateFrustum() { RecomputeFrustum(); }

void GraphicsApiHandler::RecomputeFrustum() {
    if (vertexBatch.groupsPending && vertexBatch.groupsPending() && vertexBatch.closeGroups) vertexBatch.closeGroups();
    frustumView = view;
    frustumProjection = projection;
    Matrix pv;
    Matrix::Multiply(frustumView, pv, frustumProjection);
    const Matrix m = pv.Transpose();
    static const double planes[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1},
                                        {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int i = 0; i < 6; ++i) {
        VecType p = m.TransformVec(VecType(planes[i][0], planes[i][1], planes[i][2], planes[i][3]));
        const float length = std::sqrt(float(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]));
        frustumPlanes[i] = VecType(p.v[0] / length, p.v[1] / length, p.v[2] / length, p.v[3] / length);
    }
    frustumDirty = false;
}

bool GraphicsApiHandler::BoxInFrustum(const Bounds& box) const {
    for (const VecType& p : frustumPlanes) {
        bool inside = false;
        for (int i = 0; i < 8 && !inside; ++i) {
            const double x = (i & 1) ? box.max.v[0] : box.min.v[0];
            const double y = (i & 2) ? box.max.v[1] : box.min.v[1];
            const double z = (i & 4) ? box.max.v[2] : box.min.v[2];
            double value = p.v[0] * x + p.v[1] * y + p.v[2] * z;
            if (p.size != 3) value += p.v[3];
            inside = value > 0;
        }
        if (!inside) return false;
    }
    return true;
}

// ---- batching -------------------------------------------------------------

void GraphicsApiHandler::FlushBatches() {
    if (primitiveRenderer) primitiveRenderer->SubmitBatch();
    if (vertexBatch.flushAll) vertexBatch.flushAll();
}

void FlushBatches() {
    if (graphicsHandler) graphicsHandler->FlushBatches();
}

// ---- targets, clears, clipping ---------------------------------------------

void GraphicsApiHandler::BindFramebuffer(GlName framebuffer, int width, int height) {
    if (boundFramebuffer != framebuffer) {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        boundFramebuffer = framebuffer;
    }
    gl->glViewport(0, 0, width, height);
}

namespace {
// A Direct3D clear ignores the scissor: lift it for the clear.
struct ScissorOff {
    QOpenGLFunctions_4_5_Core* gl;
    GLboolean was;
    explicit ScissorOff(QOpenGLFunctions_4_5_Core* f) : gl(f), was(f->glIsEnabled(GL_SCISSOR_TEST)) {
        if (was) gl->glDisable(GL_SCISSOR_TEST);
    }
    ~ScissorOff() {
        if (was) gl->glEnable(GL_SCISSOR_TEST);
    }
};
}  // namespace

// A Direct3D clear ignores write masks too: force them around it.
void GraphicsApiHandler::ClearColor(double r, double g, double b, double a) {
    if (!currentTarget || !currentTarget->frameBuffer->framebuffer) return;
    const GLfloat color[4] = {GLfloat(r), GLfloat(g), GLfloat(b), GLfloat(a)};
    ScissorOff scissor(gl);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearNamedFramebufferfv(currentTarget->frameBuffer->framebuffer, GL_COLOR, 0, color);
    ApplyBlend(appliedBlend);  // restores the write mask of the state in force
}

void GraphicsApiHandler::ClearDepth() {
    if (!currentTarget || !currentTarget->frameBuffer->depthTexture) return;
    const GLfloat one = 1.0f;
    ScissorOff scissor(gl);
    gl->glDepthMask(GL_TRUE);
    gl->glClearNamedFramebufferfv(currentTarget->frameBuffer->framebuffer, GL_DEPTH, 0, &one);
    ApplyDepthStencil(currentDepthStencil);
}

void GraphicsApiHandler::ClipBegin(const QRect& rect) {
    FlushBatches();
    FrameBuffer* fb = currentTarget ? currentTarget->frameBuffer : nullptr;
    clipActive = true;
    clipRect = rect;
    // Without a stencil buffer there is nothing to clip with: draw unclipped.
    if (!fb || !fb->depthTexture) return;
    const GLint zero = 0;
    {
        ScissorOff scissor(gl);
        gl->glStencilMask(0xFF);
        gl->glClearNamedFramebufferiv(fb->framebuffer, GL_STENCIL, 0, &zero);
    }
    ApplyDepthStencil(3);
    ApplyBlend(blendNoColor);
    if (primitiveRenderer) primitiveRenderer->FillRectangle(rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
    FlushBatches();
    ApplyDepthStencil(4);
    // Before any blend quadruple was set there is no cached state: opaque.
    ApplyBlend(blendCurrent >= 0 ? int(blendCurrent) : blendOpaque);
}

void GraphicsApiHandler::ClipEnd() {
    FlushBatches();
    clipActive = false;
    ApplyDepthStencil(2);
}

void GraphicsApiHandler::SetExtraTarget(int64_t index, FrameBuffer* frameBuffer) {
    // Eight outputs at most, as the device allows; other indexes bind nothing.
    if (index < 0 || index >= 8 || !frameBuffer) return;
    if (extraTargets.empty()) extraDepthView = frameBuffer->depthTexture;
    if (int64_t(extraTargets.size()) < index + 1) extraTargets.resize(index + 1, 0);
    extraTargets[index] = frameBuffer->colorTexture;
    if (index == 0) return;
    UnbindTextures();
    std::vector<GLenum> buffers(extraTargets.size());
    for (size_t i = 0; i < extraTargets.size(); ++i) {
        gl->glNamedFramebufferTexture(extraFramebuffer, GL_COLOR_ATTACHMENT0 + GLenum(i), extraTargets[i], 0);
        buffers[i] = extraTargets[i] ? GL_COLOR_ATTACHMENT0 + GLenum(i) : GL_NONE;
    }
    gl->glNamedFramebufferTexture(extraFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, extraDepthView, 0);
    gl->glNamedFramebufferDrawBuffers(extraFramebuffer, GLsizei(buffers.size()), buffers.data());
    BindFramebuffer(extraFramebuffer, frameBuffer->textureWidth, frameBuffer->textureHeight);
    const GLfloat clear[4] = {0, 0, 0, 0};
    ScissorOff scissor(gl);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearNamedFramebufferfv(extraFramebuffer, GL_COLOR, GLint(index), clear);
    ApplyBlend(appliedBlend);
}

void GraphicsApiHandler::ResetExtraTargets() {
    if (extraTargets.empty()) return;
    extraDepthView = 0;
    extraTargets.clear();
    UnbindTextures();
    // Detach every view so that none is kept alive or sampled while bound.
    GLint attachments = 0;
    gl->glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    for (GLint i = 0; i < attachments; ++i) gl->glNamedFramebufferTexture(extraFramebuffer, GL_COLOR_ATTACHMENT0 + i, 0, 0);
    gl->glNamedFramebufferTexture(extraFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    BindFramebuffer(0, 1, 1);
}

// ---- pipeline state --------------------------------------------------------

void GraphicsApiHandler::ApplyRasterizer(int cullMode) {
    currentCullMode = cullMode;
    if (!gl) return;
    if (cullMode == 1) {
        gl->glDisable(GL_CULL_FACE);
    } else {
        gl->glEnable(GL_CULL_FACE);
        gl->glCullFace(cullMode == 2 ? GL_FRONT : GL_BACK);
    }
}

void GraphicsApiHandler::ApplyDepthStencil(int key) {
    currentDepthStencil = key;
    if (!gl) return;
    const DepthStencilState& s = depthStencilStates[key];
    if (s.depthTest) gl->glEnable(GL_DEPTH_TEST);
    else gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.stencil) {
        gl->glEnable(GL_STENCIL_TEST);
        gl->glStencilFunc(s.func, 1, s.readMask);
        gl->glStencilMask(s.writeMask);
        gl->glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else {
        gl->glDisable(GL_STENCIL_TEST);
    }
}

static GLenum GlBlendFactor(int code) {
    switch (code) {
        case 1: return GL_ZERO;
        case 2: return GL_ONE;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_SRC_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_ALPHA;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_DST_COLOR;
        case 10: return GL_ONE_MINUS_DST_COLOR;
        case 11: return GL_SRC_ALPHA_SATURATE;
        default: return GL_INVALID_ENUM;
    }
}

void GraphicsApiHandler::ApplyBlend(int state) {
    appliedBlend = state;
    if (!gl) return;
    if (state == blendOpaque || state == blendNoColor || state < 0) {
        gl->glDisable(GL_BLEND);
        const GLboolean on = state == blendNoColor ? GL_FALSE : GL_TRUE;
        gl->glColorMask(on, on, on, on);
        return;
    }
    const BlendCacheEntry& e = blendCache[state];
    gl->glEnable(GL_BLEND);
    gl->glBlendEquation(GL_FUNC_ADD);
    gl->glBlendFuncSeparate(e.glSrc, e.glDst, e.glSrcAlpha, e.glDstAlpha);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GraphicsApiHandler::SetCulling(bool on) {
    if (on == culling) return;
    FlushBatches();
    culling = on;
    ApplyRasterizer(on ? 3 : 1);
}

void GraphicsApiHandler::SetCullFront(bool on) {
    if (on == cullFront) return;
    FlushBatches();
    cullFront = on;
    ApplyRasterizer(on ? 2 : 3);
}

void GraphicsApiHandler::SetDepthTest(bool on) {
    if (on == depthTest) return;
    FlushBatches();
    depthTest = on;
    ApplyDepthStencil(!depthTest ? 2 : depthWrite ? 0 : 1);
}

void GraphicsApiHandler::SetDepthWrite(bool on) {
    if (on == depthWrite) return;
    FlushBatches();
    depthWrite = on;
    ApplyDepthStencil(!depthTest ? 2 : depthWrite ? 0 : 1);
}

void GraphicsApiHandler::SetBlendingFuncs(int64_t src, int64_t dst, int64_t srcAlpha, int64_t dstAlpha) {
    if (src == blendSrc && dst == blendDst && srcAlpha == blendSrcAlpha && dstAlpha == blendDstAlpha) return;
    FlushBatches();
    blendSrc = src, blendDst = dst, blendSrcAlpha = srcAlpha, blendDstAlpha = dstAlpha;
    int64_t found = -1;
    for (size_t i = 0; i < blendCache.size() && found < 0; ++i) {
        const BlendCacheEntry& e = blendCache[i];
        if (e.srcFactor == src && e.dstFactor == dst && e.srcAlphaFactor == srcAlpha && e.dstAlphaFactor == dstAlpha)
            found = int64_t(i);
    }
    if (found < 0) {
        // GL takes factors that Direct3D refuses; refuse them here the same way.
        BlendCacheEntry e{src, dst, srcAlpha, dstAlpha, int(blendCache.size()),
                          GlBlendFactor(colorFactorMap.value(src, 0)), GlBlendFactor(colorFactorMap.value(dst, 0)),
                          GlBlendFactor(alphaFactorMap.value(srcAlpha, 0)), GlBlendFactor(alphaFactorMap.value(dstAlpha, 0))};
        if (e.glSrc == GL_INVALID_ENUM || e.glDst == GL_INVALID_ENUM || e.glSrcAlpha == GL_INVALID_ENUM ||
            e.glDstAlpha == GL_INVALID_ENUM)
            Check(GpuResult::InvalidArg, "CppProject::GraphicsApiHandler::SetBlendingFuncs", __LINE__);
        found = int64_t(blendCache.size());
        blendCache.push_back(e);
    }
    blendCurrent = found;
    ApplyBlend(int(found));
}

void GraphicsApiHandler::SetLODBias(int64_t bias) {
    if (bias == lodBias) return;
    FlushBatches();
    lodBias = bias;
    if (!gl) return;
    for (auto it = samplerStates.begin(); it != samplerStates.end(); ++it)
        gl->glSamplerParameterf(it.value(), GL_TEXTURE_LOD_BIAS, float(bias));
    Check(GlResult(), "CppProject::GraphicsApiHandler::SetLODBias", __LINE__);
    CacheSamplers();
}

void GraphicsApiHandler::CacheSamplers() {
    samplerPoint = samplerStates.value(0, 0);
    samplerLinear = samplerStates.value(20, 0);
    samplerPointMip = samplerStates.value(1, 0);
    samplerLinearMip = samplerStates.value(21, 0);
}

void GraphicsApiHandler::SetShaders(GlName program) {
    if (program == boundProgram) return;
    gl->glUseProgram(program);
    boundProgram = program;
}

void GraphicsApiHandler::SetInputState(GlName inputLayout, int topology, const GlName* constantBuffers, int count) {
    bool changed = false;
    for (int i = 0; i < count && i < 2; ++i) changed |= constantBuffers[i] != boundConstantBuffers[i];
    if (changed)
        for (int i = 0; i < count && i < 2; ++i) {
            gl->glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), constantBuffers[i]);
            boundConstantBuffers[i] = constantBuffers[i];
        }
    if (inputLayout != boundInputLayout) {
        gl->glBindVertexArray(inputLayout);
        boundInputLayout = inputLayout;
        // Buffer bindings live in the vertex array: give the new one the
        // buffers that are bound as far as the callers know.
        if (inputLayout) {
            gl->glVertexArrayVertexBuffer(inputLayout, 0, boundVertexBuffer, 0, boundVertexStride);
            gl->glVertexArrayElementBuffer(inputLayout, boundIndexBuffer);
        }
    }
    boundTopology = topology;
}

void GraphicsApiHandler::SetSamplersAndTextures(const GlName* samplers, const GlName* textures, int count) {
    count = std::min(count, 32);
    int firstS = -1, lastS = -1, firstT = -1, lastT = -1;
    for (int i = 0; i < count; ++i) {
        if (samplers[i] != boundSamplers[i]) {
            boundSamplers[i] = samplers[i];
            if (firstS < 0) firstS = i;
            lastS = i;
        }
        if (textures[i] != boundTextures[i]) {
            boundTextures[i] = textures[i];
            if (firstT < 0) firstT = i;
            lastT = i;
        }
    }
    if (firstS >= 0) gl->glBindSamplers(GLuint(firstS), lastS - firstS + 1, boundSamplers + firstS);
    if (firstT >= 0) {
        GlName names[32];
        for (int i = firstT; i <= lastT; ++i) names[i] = boundTextures[i] ? boundTextures[i] : transparentTexture;
        gl->glBindTextures(GLuint(firstT), lastT - firstT + 1, names + firstT);
        boundTextureCount = std::max<int64_t>(boundTextureCount, lastT + 1);
    }
}

void GraphicsApiHandler::UnbindTextures() {
    if (boundTextureCount <= 0) return;
    GlName names[32];
    for (int64_t i = 0; i < boundTextureCount; ++i) {
        names[i] = transparentTexture;
        boundTextures[i] = 0;
    }
    gl->glBindTextures(0, GLsizei(boundTextureCount), names);
    boundTextureCount = 0;
}

void GraphicsApiHandler::SetBuffers(GlName vertexBuffer, int32_t stride, GlName indexBuffer) {
    if (vertexBuffer != boundVertexBuffer || stride != boundVertexStride) {
        boundVertexBuffer = vertexBuffer;
        boundVertexStride = stride;
        if (boundInputLayout) gl->glVertexArrayVertexBuffer(boundInputLayout, 0, vertexBuffer, 0, stride);
    }
    if (indexBuffer != boundIndexBuffer) {
        boundIndexBuffer = indexBuffer;
        if (boundInputLayout) gl->glVertexArrayElementBuffer(boundInputLayout, indexBuffer);
    }
}

}  // namespace CppProject
