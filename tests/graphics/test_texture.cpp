// Textures and texture pages: placement in pages (first image, neighbours,
// edges), texture id resolution, scaling to the maximum size, lazy mipmaps
// and the out-of-memory path.
#include "runtime/log/log.h"
#include "runtime/graphics/texture_page.h"
#include "tests/graphics/gl_test_context.h"

#include <QOpenGLFunctions_4_5_Core>

using namespace CppProject;
using CppProject::Testing::GlTest;

namespace {

QImage Solid(int w, int h, QRgb colour = qRgba(10, 20, 30, 255)) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(QColor::fromRgba(colour));
    return image;
}

// Every pixel of the entry lies inside its page, and so does its uv.
void ExpectInsidePage(const TexturePageEntry* e) {
    ASSERT_NE(e, nullptr);
    EXPECT_GE(e->rect.left(), 0);
    EXPECT_GE(e->rect.top(), 0);
    EXPECT_LT(e->rect.right(), e->page->size);
    EXPECT_LT(e->rect.bottom(), e->page->size);
    EXPECT_LE(e->uv[0] + e->uv[2], 1.0);
    EXPECT_LE(e->uv[1] + e->uv[3], 1.0);
}

class TexturePages : public ::testing::Test {
  protected:
    void SetUp() override { TexturePage::ForgetAllPages(); }
    void TearDown() override {
        for (TexturePageEntry* e : made) {
            e->Release();
            delete e;
        }
        TexturePage::ForgetAllPages();
    }
    TexturePageEntry* Insert(const QImage& image) {
        TexturePageEntry* e = TexturePage::Insert(image);
        if (e) made.push_back(e);
        return e;
    }
    std::vector<TexturePageEntry*> made;
};

}  // namespace

TEST_F(TexturePages, FirstImageGoesBelowTheWhitePixelAndTheNextBesideIt) {
    TexturePage* startUp = TexturePage::current;
    ASSERT_NE(startUp, nullptr);
    TexturePageEntry* first = Insert(Solid(10, 8, qRgba(200, 0, 0, 255)));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->page, startUp) << "the start-up page never receives images";
    EXPECT_EQ(first->rect, QRect(0, 1, 10, 8));
    TexturePageEntry* second = Insert(Solid(5, 3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->page, first->page);
    EXPECT_EQ(second->rect.topLeft(), QPoint(11, 0));
    EXPECT_DOUBLE_EQ(second->uv[0], 11.0 / 2048);
    EXPECT_DOUBLE_EQ(second->uv[2], 5.0 / 2048);
    // The pixels are copied and the white pixel stays white.
    EXPECT_EQ(first->page->image.pixelColor(0, 1), QColor(200, 0, 0));
    EXPECT_EQ(first->page->image.pixelColor(0, 0), QColor(255, 255, 255, 255));
}

TEST_F(TexturePages, ImagesNeverCrossThePageEdges) {
    // An image as tall as the page would lose its last row under the white
    // pixel; one wider than the page cannot be placed at all.
    EXPECT_EQ(Insert(Solid(4, 2048)), nullptr);
    EXPECT_EQ(Insert(Solid(2049, 4)), nullptr);
    EXPECT_EQ(Insert(QImage()), nullptr);
    ExpectInsidePage(Insert(Solid(4, 2047)));

    // An image as wide as the page goes to x = 0 in a band free over the whole width.
    TexturePage::ForgetAllPages();
    TexturePageEntry* wide1 = Insert(Solid(2048, 10));
    TexturePageEntry* wide2 = Insert(Solid(2048, 10));
    ExpectInsidePage(wide1);
    ExpectInsidePage(wide2);
    EXPECT_EQ(wide2->rect.topLeft(), QPoint(0, 16));

    // Equal areas share a resume point: 32 x 8 placed low in a small page,
    // then 8 x 32 starting from that point must not run off the bottom.
    TexturePage::ForgetAllPages();
    TexturePage::pageSize = 64;
    TexturePageEntry* big = Insert(Solid(60, 40));
    TexturePageEntry* flat = Insert(Solid(32, 8));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->page, big->page);
    EXPECT_EQ(flat->rect.topLeft(), QPoint(0, 48));
    TexturePageEntry* tall = Insert(Solid(8, 32));
    ExpectInsidePage(tall);
    EXPECT_NE(tall->page, big->page);
}

TEST_F(TexturePages, ReleasedSpaceIsReusedAndEntriesResolve) {
    TexturePageEntry* a = Insert(Solid(20, 20));
    TexturePageEntry* b = Insert(Solid(6, 6));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TexturePageEntry::Find(b->id), b);
    const int64_t aId = a->id;
    const QPoint aAt = a->rect.topLeft();
    a->Release();
    made.erase(std::find(made.begin(), made.end(), a));
    delete a;
    EXPECT_EQ(TexturePageEntry::Find(aId), nullptr);
    // A different area searched from (0, 0) finds the freed place first:
    // right of the white pixel, over the rows the first image held.
    TexturePageEntry* c = Insert(Solid(18, 19));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rect.topLeft(), QPoint(1, 0));
    EXPECT_TRUE(c->rect.intersects(QRect(aAt, QSize(20, 20))));
}

class TextureGl : public GlTest {
  protected:
    void TearDown() override {
        for (TexturePageEntry* e : made) {
            e->Release();
            delete e;
        }
        TexturePage::ForgetAllPages();
        GlTest::TearDown();
    }
    std::vector<TexturePageEntry*> made;
};

TEST_F(TextureGl, TextureIdsResolveToPagesHandlesOrTheWhitePixel) {
    TexturePage::ForgetAllPages();
    TexturePageEntry* e = TexturePage::Insert(Solid(16, 16));
    ASSERT_NE(e, nullptr);
    made.push_back(e);
    int64_t handle = -5;
    double uv[4];
    ResolveTextureId(e->id, handle, uv);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(textureViews.Find(handle), e->page->texture->texture);
    EXPECT_EQ(TexturePage::current, e->page);
    EXPECT_DOUBLE_EQ(uv[1], 1.0 / 2048);

    for (int64_t none : {0, -1}) {
        int64_t h0 = -5;
        ResolveTextureId(none, h0, uv);
        EXPECT_EQ(h0, handle) << "untextured drawing samples the current page";
        EXPECT_DOUBLE_EQ(uv[0], 0);
        EXPECT_DOUBLE_EQ(uv[2], 1.0 / 2048);
    }
    // An id in the entry range that names no live entry is a plain handle.
    int64_t plain = 0;
    ResolveTextureId(1999999999, plain, uv);
    EXPECT_EQ(plain, 1999999999);
    EXPECT_DOUBLE_EQ(uv[2], 1);

    // A new image in the page drops its texture; the next use makes a new handle.
    made.push_back(TexturePage::Insert(Solid(4, 4)));
    EXPECT_EQ(e->page->texture, nullptr);
    EXPECT_EQ(textureViews.Find(handle), 0u);
    int64_t rebuilt = 0;
    ResolveTextureId(e->id, rebuilt, uv);
    EXPECT_GT(rebuilt, handle);
}

TEST_F(TextureGl, WideImagesAreScaledToTheMaximumSize) {
    ASSERT_EQ(h->GetMaxTextureSize(), 16384);
    Texture texture(Solid(20000, 100));
    ASSERT_GT(texture.handle, 0);
    GLint w = 0, hgt = 0;
    h->gl->glGetTextureLevelParameteriv(texture.texture, 0, GL_TEXTURE_WIDTH, &w);
    h->gl->glGetTextureLevelParameteriv(texture.texture, 0, GL_TEXTURE_HEIGHT, &hgt);
    EXPECT_EQ(w, 16384);
    EXPECT_EQ(hgt, 82);  // 100 x 16384 / 20000, rounded
    texture.Release();
    EXPECT_EQ(texture.handle, 0);
}

TEST_F(TextureGl, MipsAreMadeOnceAtTheFirstUseWithMipmappingOn) {
    Texture texture(Solid(8, 8));
    ASSERT_GT(texture.handle, 0);
    const bool saved = h->mipmapping;
    h->mipmapping = false;
    EXPECT_EQ(texture.Handle(), texture.handle);
    EXPECT_FALSE(textureViews.mipmapped.contains(texture.handle));
    h->mipmapping = true;
    const int64_t before = textureViews.changeCounter;
    EXPECT_EQ(texture.Handle(), texture.handle);
    EXPECT_TRUE(textureViews.mipmapped.contains(texture.handle));
    EXPECT_EQ(texture.Handle(), texture.handle);
    EXPECT_EQ(textureViews.changeCounter, before + 1);
    h->mipmapping = saved;
    const int64_t handle = texture.handle;
    texture.Release();
    EXPECT_EQ(textureViews.Find(handle), 0u);
    EXPECT_FALSE(textureViews.mipmapped.contains(handle));

    Texture empty{QImage()};
    EXPECT_EQ(empty.handle, 0);
    EXPECT_EQ(empty.Handle(), 0);
}

TEST_F(TextureGl, RefusedAllocationWarnsAndLeavesNoHandle) {
    const int64_t savedLimit = gpuMemory.limit;
    gpuMemory.limit = gpuMemory.used + 1000;
    LogCapture log;
    Texture texture(Solid(64, 32));
    gpuMemory.limit = savedLimit;
    EXPECT_EQ(texture.handle, 0);
    EXPECT_EQ(texture.texture, 0u);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] Not enough graphics memory for a 64x32 texture, it is not made in "
                                          "CppProject::Texture::Texture:"))
        << log.Lines()[0].toStdString();
}
