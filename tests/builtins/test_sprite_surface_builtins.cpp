// The built-ins that read surfaces and set matrices, against a real GL
// context: sprites copied from a whole surface or a part of it, a surface's
// pixels into a buffer, frame textures, and the camera matrices.
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/sprite_builtins.h"

#include "runtime/core/buffer.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/surface.h"

#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

namespace CppProject {
namespace {

// One handler for the process, as the program keeps; a context that cannot
// be made fails the tests that need it.
GraphicsApiHandler* Handler(QString& failure) {
    static GraphicsApiHandler* handler = nullptr;
    static QString initFailure;
    if (!handler && initFailure.isEmpty()) {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_builtins";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        auto* h = new GraphicsApiHandler();
        try {
            h->Init(false);
            handler = h;
        } catch (const QString& text) {
            initFailure = text;
        }
    }
    failure = initFailure;
    return handler;
}

class SurfaceBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        QString failure;
        h = Handler(failure);
        ASSERT_NE(h, nullptr) << "no OpenGL context: " << failure.toStdString();
        graphicsHandler = h;
        h->MakeCurrent();
    }
    void TearDown() override {
        if (h && h->currentTarget) h->currentTarget->EndTarget();
        if (h) h->currentTarget = nullptr;
        for (int64_t id : sprites) sprite_delete(id);
        for (int64_t id : buffers) buffer_delete(id);
        for (Surface* s : surfaces) delete s;
    }
    // A width x height surface cleared to the colour.
    Surface* Cleared(int width, int height, double r, double g, double b) {
        auto* s = new Surface(QSize(width, height), false, false);
        surfaces.push_back(s);
        h->currentTarget = s;
        EXPECT_TRUE(s->BeginTarget());
        h->ClearColor(r, g, b, 1);
        s->EndTarget();
        h->currentTarget = nullptr;
        return s;
    }
    GraphicsApiHandler* h = nullptr;
    std::vector<int64_t> sprites, buffers;
    std::vector<Surface*> surfaces;
};

TEST_F(SurfaceBuiltins, SpriteFromTheWholeSurfaceOrARectangle) {
    Surface* s = Cleared(6, 4, 0, 1, 0);
    const int64_t whole = sprite_create_from_surface(s->id, 0, 0, 6, 4, 0, 0, 2, 1);
    const int64_t part = sprite_create_from_surface(s->id, 0, 0, 5, 4, 0, 0, 0, 0);
    sprites = {whole, part};
    ASSERT_GE(whole, Asset::FirstId);
    EXPECT_EQ(sprite_get_width(whole), 6);
    EXPECT_EQ(sprite_get_width(part), 5);
    EXPECT_EQ(sprite_get_height(part), 4);
    const auto* w = static_cast<Sprite*>(Asset::Find(whole, AssetKey(AssetKind::Sprite)));
    EXPECT_EQ(w->origin, QPoint(2, 1));
    EXPECT_EQ(w->GetPixel(0, 5, 3), QColor(0, 255, 0, 255));
    EXPECT_FALSE(w->pageFlag);
    EXPECT_EQ(sprite_create_from_surface(whole, 0, 0, 1, 1, 0, 0, 0, 0), -1);  // a sprite is no surface

    // Frame textures: frame 0 for a negative frame, -1 past the last.
    const int64_t texture = sprite_get_texture(whole, 0);
    EXPECT_GT(texture, 0);
    EXPECT_EQ(sprite_get_texture(whole, -3), texture);
    EXPECT_EQ(sprite_get_texture(whole, 1), -1);
}

TEST_F(SurfaceBuiltins, BufferTakesTheSurfacePixelsAsRgba) {
    Surface* s = Cleared(3, 2, 1, 0, 0);
    const int64_t b = buffer_create(1, 0, 1);
    buffers.push_back(b);
    buffer_seek(b, 0, 1);
    buffer_get_surface(b, s->id, 99);
    const Buffer* buffer = static_cast<Buffer*>(Asset::Find(b, AssetKey(AssetKind::Buffer)));
    ASSERT_EQ(buffer->Size(), 3 * 2 * 4);
    EXPECT_EQ(buffer->bytes.capacity, 24);
    for (int64_t i = 0; i < 24; i += 4) {
        EXPECT_EQ(buffer->bytes[i], 255);
        EXPECT_EQ(buffer->bytes[i + 1], 0);
        EXPECT_EQ(buffer->bytes[i + 3], 255);
    }
    EXPECT_EQ(buffer_tell(b), 1);
    buffer_get_surface(b, b, 0);  // a buffer is no surface: unchanged
    EXPECT_EQ(buffer_get_size(b), 24);
}

TEST_F(SurfaceBuiltins, CameraMatricesApplyAtOnce) {
    Matrix m = Matrix::Identity();
    m.m[12] = 5;
    m.m[5] = 2;
    EXPECT_EQ(camera_create(), 0);
    camera_set_view_mat(0, MatrixType(m));
    EXPECT_EQ(h->view.m[12], 5);
    EXPECT_EQ(h->view.m[5], 2);
    camera_set_proj_mat(0, MatrixType(m));
    EXPECT_EQ(h->projection.m[5], -2);  // the Y axis mirrored
    EXPECT_EQ(h->projection.m[12], 5);
}

}  // namespace
}  // namespace CppProject
