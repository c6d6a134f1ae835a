// Texture: the GPU copy of one RGBA8888 image, named by a handle of the
// process-wide view table; mip levels are generated on first use.
#pragma once

#include "runtime/graphics/graphics_handler.h"

#include <QImage>
#include <QSize>
#include <cstdint>

namespace CppProject {

class Texture {
  public:
    GlName texture = 0;  // also the view shaders sample; 0 when not made
    int64_t handle = 0;  // 0 until made and registered
    QSize size;          // as made (scaled down to the maximum texture size)
    int64_t reservedBytes = 0;

    // Uploads the image's bytes as RGBA in memory order (callers convert to
    // QImage::Format_RGBA8888 first). An empty image makes nothing; one
    // larger than the maximum texture size is scaled down keeping its aspect.
    // A refused allocation logs "Not enough graphics memory for a WxH
    // texture, it is not made" and leaves handle 0.
    explicit Texture(const QImage& image);
    // Destroying the object releases nothing: owners call Release first.
    ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Frees the GL texture and unregisters the handle (nothing when 0).
    void Release();
    // The handle (0 when none); generates the mip levels first when
    // mipmapping is on and they were not made yet.
    int64_t Handle();
};

}  // namespace CppProject
