// FrameComparer: whether a window's picture changed since the previous
// frame, measured on the GPU without reading images back: a full-screen pass
// discards every pixel equal in both frames and an occlusion query counts
// the rest; results are read a few frames later without waiting.
#pragma once

#include <QSize>
#include <cstdint>

namespace CppProject {

class FrameBuffer;
using GlName = unsigned int;

class FrameComparer {
  public:
    int64_t unchangedFrames = 0;
    bool changed = false;
    bool enabled = true;       // cleared for good when a GPU object can't be made
    int64_t lastSamples = -1;  // pixels that differed in the last consumed result
    GlName copyTexture = 0;
    QSize copySize;
    unsigned copyFormat = 0;
    GlName scratchTexture = 0, scratchFramebuffer = 0;
    QSize scratchSize;
    bool copyValid = false;
    GlName queries[4] = {0, 0, 0, 0};
    bool issued[4] = {false, false, false, false};
    bool discard[4] = {false, false, false, false};
    int32_t pendingSlots[4] = {0, 0, 0, 0};
    int32_t pendingCount = 0;

    FrameComparer() = default;
    FrameComparer(const FrameComparer&) = delete;
    FrameComparer& operator=(const FrameComparer&) = delete;
    ~FrameComparer() { Release(); }

    // Consumes finished results, issues this frame's comparison and keeps a
    // copy of the frame. True when a comparison was issued or the frame
    // counts as changed; false when nothing could be compared.
    bool Compare(FrameBuffer* frame);
    // Consumes finished results; with wait, until none is pending.
    void Poll(bool wait);
    // Forgets the copy and the counters; pending results are thrown away.
    void Discard();
    // Frees every GPU object.
    void Release();

  private:
    void Consume(bool wait);
};

// Compiles the compare program once per run; false (logged once) when it
// cannot be made, which disables every comparer.
bool IdleCompareShaders();
// One texel of an RGBA8 texture as 0xAABBGGRR; false outside the texture.
bool ReadTexturePixel(GlName texture, int x, int y, uint32_t& value);

}  // namespace CppProject
