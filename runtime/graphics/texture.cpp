// Texture: making, registering, mipmapping and releasing GPU textures.
#include "runtime/graphics/texture.h"

#include "runtime/log/log.h"

#include <QOpenGLFunctions_4_5_Core>
#include <algorithm>

namespace CppProject {

Texture::Texture(const QImage& source) {
    const char* fn = "CppProject::Texture::Texture";
    if (source.width() <= 0 || source.height() <= 0) return;
    GraphicsApiHandler* h = graphicsHandler;
    QImage image = source;
    const int max = h->GetMaxTextureSize();
    if (image.width() > max)
        image = image.scaledToWidth(max, Qt::FastTransformation);
    else if (image.height() > max)
        image = image.scaledToHeight(max, Qt::FastTransformation);
    if (image.format() != QImage::Format_RGBA8888 && image.format() != QImage::Format_RGBA8888_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGBA8888);
    const int width = std::max(image.width(), 1), height = std::max(image.height(), 1);
    int levels = 1;
    while ((std::max(width, height) >> levels) > 0) ++levels;

    // The whole mip chain is held (a third more than level 0); the budget
    // stands in for the driver's refusal, which llvmpipe never gives.
    const int64_t bytes = int64_t(width) * height * 4 * 4 / 3 + 4;
    auto outOfMemory = [&] {
        LogWarningAt("Not enough graphics memory for a " + QString::number(width) + "x" + QString::number(height) +
                         " texture, it is not made",
                     fn, __LINE__);
    };
    if (!gpuMemory.Reserve(bytes)) {
        outOfMemory();
        return;
    }
    reservedBytes = bytes;
    auto* gl = h->gl;
    gl->glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    gl->glTextureStorage2D(texture, levels, GL_RGBA8, width, height);
    const int64_t hr = h->GlResult();
    if (hr == GpuResult::OutOfMemory) {
        outOfMemory();
        gl->glDeleteTextures(1, &texture);
        texture = 0;
        gpuMemory.Release(reservedBytes);
        reservedBytes = 0;
        return;
    }
    h->Check(hr, fn, __LINE__);
    size = QSize(width, height);
    handle = textureViews.NewHandle();
    textureViews.Set(handle, texture);

    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, image.bytesPerLine() / 4);
    gl->glTextureSubImage2D(texture, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.constBits());
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    h->Check(h->GlResult(), fn, __LINE__);
}

void Texture::Release() {
    if (!handle) return;
    textureViews.Remove(handle);
    GraphicsApiHandler* h = graphicsHandler;
    if (h && h->gl && texture) h->gl->glDeleteTextures(1, &texture);
    texture = 0;
    handle = 0;
    gpuMemory.Release(reservedBytes);
    reservedBytes = 0;
}

int64_t Texture::Handle() {
    if (!handle) return 0;
    GraphicsApiHandler* h = graphicsHandler;
    if (!h->mipmapping) return handle;
    if (textureViews.mipmapped.contains(handle)) return handle;
    h->gl->glGenerateTextureMipmap(texture);
    textureViews.mipmapped[handle] = true;
    ++textureViews.changeCounter;
    return handle;
}

}  // namespace CppProject
