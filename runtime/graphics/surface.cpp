// Surface: sizing with its projection and the out-of-memory path, target
// begin and end, pixel and depth read-back through the caches, dead surfaces.
#include "runtime/graphics/surface.h"

#include "runtime/log/log.h"

#include <algorithm>

namespace CppProject {

int64_t Surface::outOfMemoryCount = 0;
std::vector<Surface*> Surface::deadSurfaces;

Surface::Surface(const QSize& newSize, bool hasDepth, bool hdr)
    : Asset(AssetKind::Surface, 0), frameBuffer(new FrameBuffer(hasDepth, hdr)), size(-1, -1) {
    if (newSize.width() != 0 && newSize.height() != 0 && newSize.isValid()) Resize(newSize);
}

Surface::~Surface() {
    if (graphicsHandler && graphicsHandler->currentTarget == this) graphicsHandler->currentTarget = nullptr;
    auto it = std::find(deadSurfaces.begin(), deadSurfaces.end(), this);
    if (it != deadSurfaces.end()) deadSurfaces.erase(it);
    frameBuffer->Release();
    delete frameBuffer;
}

void Surface::RebuildProjection() {
    projection = Matrix::Ortho(0, size.width() / scale, size.height() / scale, 0, -100, 100);
}

void Surface::Resize(const QSize& newSize) {
    if (newSize == size) return;
    size = newSize;
    RebuildProjection();
    pixelCache.clear();
    pixelCache.shrink_to_fit();
    depthCache.clear();
    depthCache.shrink_to_fit();
    keepPixels = keepDepth = false;
    if (frameBuffer->Update(size)) return;

    ++outOfMemoryCount;
    if (!quiet)
        FatalErrorAt(QString("Not enough graphics memory for ") + (isWindow ? "the window" : "a surface") + " (" +
                         QString::number(size.width()) + "x" + QString::number(size.height()) + ")",
                     "CppProject::Surface::Resize", __LINE__);
    if (kind == AssetKind::Surface) {
        Retire();
        deadSurfaces.push_back(this);
    }
}

bool Surface::BeginTarget(const QSize& newSize) {
    if (newSize.width() > 0 && newSize.height() > 0 && newSize != size) Resize(newSize);
    if (!frameBuffer->Bind()) return false;
    graphicsHandler->projection = projection;
    return true;
}

bool Surface::EndTarget() {
    frameBuffer->Unbind();
    return true;
}

void Surface::SetScale(double newScale) {
    if (newScale <= 0) newScale = 1;
    if (newScale == scale) return;
    scale = newScale;
    if (size.isValid()) RebuildProjection();
}

QColor Surface::GetPixel(int64_t x, int64_t y, bool keep) {
    // A surface that was never sized has no pixels to read.
    if (size.width() <= 0 || size.height() <= 0) return QColor(0, 0, 0, 0);
    x = std::clamp<int64_t>(x, 0, size.width() - 1);
    y = std::clamp<int64_t>(y, 0, size.height() - 1);
    if (pixelCache.empty()) pixelCache.assign(size_t(size.width()) * size.height() * 4, 0);
    if (!keepPixels) frameBuffer->ReadRgba8(pixelCache.data());
    const unsigned char* p = pixelCache.data() + (size_t(size.width()) * y + x) * 4;
    const QColor result(p[0], p[1], p[2], p[3]);
    keepPixels = keep;
    if (!keep) {
        pixelCache.clear();
        pixelCache.shrink_to_fit();
    }
    return result;
}

float Surface::GetDepth(int64_t x, int64_t y, bool keep) {
    if (!frameBuffer->hasDepth) {
        LogWarningAt("GetDepth on non-depth surface", "CppProject::Surface::GetDepth", __LINE__);
        return 0;
    }
    if (size.width() <= 0 || size.height() <= 0) return 0;
    x = std::clamp<int64_t>(x, 0, size.width() - 1);
    y = std::clamp<int64_t>(y, 0, size.height() - 1);
    if (depthCache.empty()) depthCache.assign(size_t(size.width()) * size.height(), 0);
    if (!keepDepth) frameBuffer->CopyData(false, depthCache.data());
    const size_t at = size_t(size.width()) * y + x;
    const uint32_t d = at < depthCache.size() ? (depthCache[at] & 0xFFFFFF) : 0;
    const float result = float((double(d) / 16777215 + 1) * 0.5);
    keepDepth = keep;
    if (!keep) {
        depthCache.clear();
        depthCache.shrink_to_fit();
    }
    return result;
}

QImage Surface::ToImage() {
    const int w = std::max(size.width(), 0), h = std::max(size.height(), 0);
    QImage image(w, h, QImage::Format_RGBA8888);
    if (w > 0 && h > 0) {
        // Rows of a QImage may be padded; RGBA8888 rows of 4w bytes are not.
        frameBuffer->ReadRgba8(image.bits());
    }
    return image;
}

void DeleteDeadSurfaces() {
    std::vector<Surface*> dead;
    dead.swap(Surface::deadSurfaces);
    for (Surface* s : dead) {
        if (graphicsHandler && graphicsHandler->currentTarget == s)
            Surface::deadSurfaces.push_back(s);
        else
            delete s;
    }
}

}  // namespace CppProject
