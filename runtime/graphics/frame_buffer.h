// FrameBuffer: the GPU side of an off-screen render target: an 8-bit or
// 32-bit float RGBA colour texture, an optional depth-stencil texture, the
// framebuffer object that binds them and the texture handle shaders sample.
#pragma once

#include "runtime/graphics/graphics_handler.h"

#include <QSize>
#include <cstdint>

namespace CppProject {

class FrameBuffer {
  public:
    bool hasDepth;
    bool hdr;                 // GL_RGBA32F colour, else GL_RGBA8
    QSize size{0, 0};         // last asked for
    bool failed = false;      // the last Update ran out of graphics memory
    GlName colorTexture = 0;  // also the view shaders sample
    GlName depthTexture = 0;  // GL_DEPTH24_STENCIL8; 0 without depth
    GlName framebuffer = 0;   // binds colour and depth as the target
    int64_t handle = 0;       // texture handle; 0 until the first good update
    int textureWidth = 0, textureHeight = 0;  // as made (clamped to the max)
    int64_t reservedBytes = 0;                // held in gpuMemory

    FrameBuffer(bool hasDepth, bool hdr);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // (Re)makes the textures for size; true when usable. The same size as
    // before answers !failed without touching the device.
    bool Update(const QSize& newSize);
    // Frees the GL objects and the handle's view-table entry.
    void Release();
    int64_t GetTexture() const { return handle; }
    bool Bind();
    void Unbind();
    // Colour (4 bytes a pixel, 16 for HDR) or depth-stencil words (depth in
    // the low 24 bits, stencil in the high 8) of width x height pixels,
    // rows packed, row 0 the top row.
    void CopyData(bool color, void* buffer);
    // Width x height x 4 bytes of RGBA8, HDR values clamped and truncated.
    void ReadRgba8(unsigned char* buffer);

    // Test hook: a surface of at least this many pixels (0 = off) fails as
    // out of memory; set by surface_out_of_memory_test.
    static int64_t outOfMemoryTestLimit;

  private:
    void ReleaseObjects();
};

// Reports a refused allocation ("Not enough graphics memory for a ..."),
// once per size and format. True when hr is the out-of-memory code.
bool FrameBufferOutOfMemory(int64_t hr, const QSize& size, bool hdr, const char* what);

}  // namespace CppProject
