// Surface: the render-target asset (kind 5) scripts create, draw into, sample
// and read back; it owns a FrameBuffer, its interface scale and projection,
// and the read-back caches of pixel and depth queries.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/matrix_math.h"
#include "runtime/graphics/frame_buffer.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace CppProject {

class Surface : public Asset {
  public:
    bool isWindow = false;  // only changes the wording of the out-of-memory error
    bool quiet = false;     // script-made: out of memory retires it instead of ending the program
    double scale = 1;
    FrameBuffer* frameBuffer;
    QSize size;             // invalid (-1 x -1) until the first resize
    Matrix projection;      // orthographic, interface units, y downwards
    std::vector<unsigned char> pixelCache;
    std::vector<uint32_t> depthCache;
    bool keepPixels = false;
    bool keepDepth = false;

    Surface(const QSize& size, bool hasDepth, bool hdr);
    ~Surface() override;

    void Resize(const QSize& newSize);
    // Resizes first when newSize is valid and differs; binds; copies the
    // projection into the handler (not into the shader).
    bool BeginTarget(const QSize& newSize = QSize());
    bool EndTarget();
    void SetScale(double newScale);
    QColor GetPixel(int64_t x, int64_t y, bool keep);
    float GetDepth(int64_t x, int64_t y, bool keep);
    void ClearPixelCache() { keepPixels = false; }
    void ClearDepthCache() { keepDepth = false; }
    QImage ToImage();
    int Width() const { return size.width(); }
    int Height() const { return size.height(); }

    // Process-wide: failed resizes, the last out-of-memory size reported,
    // and the retired surfaces waiting to be deleted.
    static int64_t outOfMemoryCount;
    static std::vector<Surface*> deadSurfaces;

  private:
    void RebuildProjection();
};

// Deletes retired surfaces, except the current target (kept for a later tick).
void DeleteDeadSurfaces();

}  // namespace CppProject
