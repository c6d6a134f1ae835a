// FrameBuffer: making, binding and reading back the textures of an
// off-screen render target, and the out-of-memory report.
#include "runtime/graphics/frame_buffer.h"

#include "runtime/log/log.h"

#include <QOpenGLFunctions_4_5_Core>
#include <algorithm>
#include <cstring>
#include <vector>

namespace CppProject {

int64_t FrameBuffer::outOfMemoryTestLimit = 0;

namespace {
struct ReportedSize {
    int width = -1, height = -1;
    bool hdr = false;
} lastReported;
}  // namespace

bool FrameBufferOutOfMemory(int64_t hr, const QSize& size, bool hdr, const char* what) {
    if (hr != GpuResult::OutOfMemory) return false;
    if (size.width() != lastReported.width || size.height() != lastReported.height || hdr != lastReported.hdr) {
        lastReported = {size.width(), size.height(), hdr};
        LogWarningAt("Not enough graphics memory for a " + QString::number(size.width()) + "x" +
                         QString::number(size.height()) + (hdr ? " HDR" : "") + " surface (" + what + "), it is not made",
                     "CppProject::FrameBufferOutOfMemory", __LINE__);
    }
    return true;
}

FrameBuffer::FrameBuffer(bool hasDepth, bool hdr) : hasDepth(hasDepth), hdr(hdr) {}

FrameBuffer::~FrameBuffer() { Release(); }

void FrameBuffer::ReleaseObjects() {
    GraphicsApiHandler* h = graphicsHandler;
    if (h && h->gl) {
        if (framebuffer) {
            if (h->boundFramebuffer == framebuffer) h->BindFramebuffer(0, 1, 1);
            h->gl->glDeleteFramebuffers(1, &framebuffer);
        }
        if (colorTexture) h->gl->glDeleteTextures(1, &colorTexture);
        if (depthTexture) h->gl->glDeleteTextures(1, &depthTexture);
    }
    framebuffer = colorTexture = depthTexture = 0;
    textureWidth = textureHeight = 0;
    gpuMemory.Release(reservedBytes);
    reservedBytes = 0;
}

void FrameBuffer::Release() {
    ReleaseObjects();
    if (handle) textureViews.Remove(handle);
}

bool FrameBuffer::Update(const QSize& newSize) {
    const char* fn = "CppProject::FrameBuffer::Update";
    if (newSize == size) return !failed;
    size = newSize;
    failed = false;
    ReleaseObjects();
    GraphicsApiHandler* h = graphicsHandler;
    auto* gl = h->gl;
    const int max = h->GetMaxTextureSize();
    const int width = std::clamp(newSize.width(), 1, max), height = std::clamp(newSize.height(), 1, max);

    auto outOfMemory = [&](int64_t hr, const char* what) {
        if (!FrameBufferOutOfMemory(hr, newSize, hdr, what)) {
            h->Check(hr, fn, __LINE__);
            return false;
        }
        ReleaseObjects();
        if (handle) textureViews.Remove(handle);
        failed = true;
        return true;
    };

    // The test limit and the layer's own budget stand in for the driver's
    // refusal (llvmpipe would take the memory from the system instead).
    const int64_t bytes = int64_t(width) * height * ((hdr ? 16 : 4) + (hasDepth ? 4 : 0));
    int64_t hr = GpuResult::Ok;
    if (outOfMemoryTestLimit > 0 && int64_t(newSize.width()) * newSize.height() >= outOfMemoryTestLimit)
        hr = GpuResult::OutOfMemory;
    else if (!gpuMemory.Reserve(bytes))
        hr = GpuResult::OutOfMemory;
    else
        reservedBytes = bytes;
    if (hr == GpuResult::Ok) {
        gl->glCreateTextures(GL_TEXTURE_2D, 1, &colorTexture);
        gl->glTextureStorage2D(colorTexture, 1, hdr ? GL_RGBA32F : GL_RGBA8, width, height);
        hr = h->GlResult();
    }
    if (hr < 0 && outOfMemory(hr, "color")) return false;
    textureWidth = width;
    textureHeight = height;

    if (hasDepth) {
        gl->glCreateTextures(GL_TEXTURE_2D, 1, &depthTexture);
        gl->glTextureStorage2D(depthTexture, 1, GL_DEPTH24_STENCIL8, width, height);
        hr = h->GlResult();
        if (hr < 0 && outOfMemory(hr, "depth")) return false;
    }
    gl->glCreateFramebuffers(1, &framebuffer);
    gl->glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, colorTexture, 0);
    if (depthTexture) gl->glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, depthTexture, 0);
    hr = h->GlResult();
    if (hr < 0 && outOfMemory(hr, "target view")) return false;
    if (gl->glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        h->Check(GpuResult::Fail, fn, __LINE__);

    if (!handle) handle = textureViews.NewHandle();
    textureViews.Set(handle, colorTexture);
    return true;
}

bool FrameBuffer::Bind() {
    GraphicsApiHandler* h = graphicsHandler;
    h->UnbindTextures();
    h->BindFramebuffer(framebuffer, std::max(textureWidth, 1), std::max(textureHeight, 1));
    return true;
}

void FrameBuffer::Unbind() {
    GraphicsApiHandler* h = graphicsHandler;
    h->UnbindTextures();
    h->BindFramebuffer(0, 1, 1);
}

void FrameBuffer::CopyData(bool color, void* buffer) {
    const char* fn = "CppProject::FrameBuffer::CopyData";
    if (!color && !hasDepth) {
        LogWarningAt("No depth buffer created", fn, __LINE__);
        return;
    }
    const int width = size.width(), height = size.height();
    if (width <= 0 || height <= 0) return;
    const int bpp = (color && hdr) ? 16 : 4;
    const size_t total = size_t(width) * height * bpp;
    const GlName source = color ? colorTexture : depthTexture;
    if (!source) {
        std::memset(buffer, 0, total);
        return;
    }
    GraphicsApiHandler* h = graphicsHandler;
    auto* gl = h->gl;
    // The staging copy of the texture as made (clamped to the maximum size).
    const size_t stagingBytes = size_t(textureWidth) * textureHeight * bpp;
    std::vector<unsigned char> staging;
    if (!gpuMemory.Reserve(int64_t(stagingBytes))) {
        FrameBufferOutOfMemory(GpuResult::OutOfMemory, size, hdr, "reading");
        std::memset(buffer, 0, total);
        return;
    }
    staging.resize(stagingBytes);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (color)
        gl->glGetTextureImage(source, 0, GL_RGBA, hdr ? GL_FLOAT : GL_UNSIGNED_BYTE, GLsizei(stagingBytes), staging.data());
    else
        gl->glGetTextureImage(source, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GLsizei(stagingBytes), staging.data());
    gpuMemory.Release(int64_t(stagingBytes));
    h->Check(h->GlResult(), fn, __LINE__);

    if (textureWidth != width || textureHeight != height) std::memset(buffer, 0, total);
    const int rows = std::min(height, textureHeight), cols = std::min(width, textureWidth);
    auto* out = static_cast<unsigned char*>(buffer);
    for (int y = 0; y < rows; ++y) {
        const unsigned char* src = staging.data() + size_t(y) * textureWidth * bpp;
        unsigned char* dst = out + size_t(y) * width * bpp;
        if (color) {
            std::memcpy(dst, src, size_t(cols) * bpp);
        } else {
            // GL packs depth into the high 24 bits; the word callers read has
            // it in the low 24 bits and the stencil above.
            for (int x = 0; x < cols; ++x) {
                uint32_t w;
                std::memcpy(&w, src + size_t(x) * 4, 4);
                w = (w >> 8) | (w << 24);
                std::memcpy(dst + size_t(x) * 4, &w, 4);
            }
        }
    }
}

void FrameBuffer::ReadRgba8(unsigned char* buffer) {
    if (!hdr) {
        CopyData(true, buffer);
        return;
    }
    const size_t n = size_t(std::max(size.width(), 0)) * std::max(size.height(), 0) * 4;
    std::vector<float> values(n);
    CopyData(true, values.data());
    for (size_t i = 0; i < n; ++i) {
        const float v = values[i];
        const float c = v < 0 ? 0.0f : v > 1 ? 1.0f : v;
        buffer[i] = uint8_t(int(c * 255) & 0xFF);
    }
}

}  // namespace CppProject
