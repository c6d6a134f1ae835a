// Sprite built-ins that need no drawing device: sprites from image files,
// their sizes and frames, copies, origins, deletion, the page flag, and the
// centre of a frame's opaque part.
#include "runtime/builtins/sprite_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/script.h"
#include "runtime/graphics/sprite.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" const CppProject::ScriptCallable zb_script_callable_texture_sprite;
extern "C" const CppProject::ScriptCallable zb_script_callable_sprite_set_texture_page;
extern "C" const CppProject::ScriptCallable zb_script_callable_toon_sprite_middle;

namespace CppProject {
namespace {

Sprite* Get(int64_t id) { return static_cast<Sprite*>(Asset::Find(id, AssetKey(AssetKind::Sprite))); }

class SpriteBuiltins : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A width x height PNG, transparent but for opaque columns [from, to].
    StringType Png(const char* name, int width, int height, int from, int to) {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        for (int y = 0; y < height; ++y)
            for (int x = from; x <= to; ++x) image.setPixelColor(x, y, QColor(10, 20, 30, x == to ? 128 : 255));
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return StringType::FromQString(path);
    }
    int64_t Add(const StringType& file) {
        const int64_t id = sprite_add(file, 1, 0, 0, 3, 4);
        if (id >= 0) made.push_back(id);
        return id;
    }
    void TearDown() override {
        for (int64_t id : made) sprite_delete(id);
    }
    QTemporaryDir dir;
    std::vector<int64_t> made;
};

TEST_F(SpriteBuiltins, FromFileSizeFramesOriginAndCopies) {
    const int64_t s = Add(Png("a.png", 10, 6, 2, 5));
    ASSERT_GE(s, Asset::FirstId);
    EXPECT_TRUE(sprite_exists(s));
    EXPECT_EQ(sprite_get_width(s), 10);
    EXPECT_EQ(sprite_get_height(s), 6);
    EXPECT_EQ(sprite_get_number(s), 1);
    EXPECT_EQ(Get(s)->origin, QPoint(3, 4));
    sprite_set_offset(s, -1, 7);
    EXPECT_EQ(Get(s)->origin, QPoint(-1, 7));

    const int64_t copy = sprite_duplicate(s);
    made.push_back(copy);
    EXPECT_NE(copy, s);
    EXPECT_EQ(sprite_get_width(copy), 10);
    EXPECT_EQ(Get(copy)->origin, QPoint(-1, 7));
    sprite_delete(s);
    made.erase(made.begin());
    EXPECT_FALSE(sprite_exists(s));
    EXPECT_EQ(sprite_get_height(copy), 6);  // the copy's frames are its own
    EXPECT_NEAR(toon_sprite_middle(copy), 0.4, 1e-12);
}

TEST_F(SpriteBuiltins, MissingAndUndecodableFiles) {
    EXPECT_EQ(sprite_add(StringType::FromQString(dir.filePath(QStringLiteral("none.png"))), 1, 0, 0, 0, 0), -1);
    const QString junk = dir.filePath(QStringLiteral("junk.png"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    const int64_t s = Add(StringType::FromQString(junk));
    ASSERT_GE(s, Asset::FirstId);
    EXPECT_EQ(sprite_get_width(s), 0);
    EXPECT_EQ(sprite_get_height(s), 0);
    EXPECT_EQ(toon_sprite_middle(s), 0.5);

    const int64_t gone = sprite_duplicate(s);
    sprite_delete(gone);
    for (int64_t id : {gone, int64_t(-1), int64_t(0)}) {
        EXPECT_FALSE(sprite_exists(id));
        EXPECT_EQ(sprite_get_width(id), -1);
        EXPECT_EQ(sprite_get_height(id), -1);
        EXPECT_EQ(sprite_get_number(id), -1);
        EXPECT_EQ(sprite_get_texture(id, 0), -1);
        EXPECT_EQ(sprite_duplicate(id), -1);
        EXPECT_EQ(toon_sprite_middle(id), 0.5);
        sprite_set_offset(id, 1, 1);
        sprite_set_texture_page(id, false);
        sprite_delete(id);
    }
}

TEST_F(SpriteBuiltins, OpaqueMiddleOfFrameZero) {
    struct Case {
        const char* what;
        int width, from, to;
        double expected;
    };
    const Case cases[] = {
        {"columns 2 to 5 of 10", 10, 2, 5, 0.4},
        {"one column at the left edge", 4, 0, 0, 0.125},
        {"fully transparent", 8, 1, 0, 0.5},
        {"fully opaque", 5, 0, 4, 0.5},
    };
    for (const Case& c : cases) {
        const int64_t s = Add(Png("m.png", c.width, 3, c.from, c.to));
        EXPECT_NEAR(toon_sprite_middle(s), c.expected, 1e-12) << c.what;
    }
    // Alpha below 128 is not opaque.
    QImage faint(4, 1, QImage::Format_RGBA8888);
    faint.fill(QColor(0, 0, 0, 127));
    faint.setPixelColor(3, 0, QColor(0, 0, 0, 200));
    const QString path = dir.filePath(QStringLiteral("faint.png"));
    ASSERT_TRUE(faint.save(path, "PNG"));
    EXPECT_NEAR(toon_sprite_middle(Add(StringType::FromQString(path))), 0.875, 1e-12);
}

TEST_F(SpriteBuiltins, TextureValueAndPageFlag) {
    const int64_t s = Add(Png("p.png", 2, 2, 0, 1));
    EXPECT_EQ(texture_sprite(s), s);
    EXPECT_TRUE(Get(s)->pageFlag);
    sprite_set_texture_page(s, false);
    EXPECT_FALSE(Get(s)->pageFlag);
}

// Called as scripts: ids arrive as Integers or truncated Reals, the flag as a
// Boolean or a Real above 0; results are Integer, Undefined and Real.
TEST_F(SpriteBuiltins, ScriptRowsConvertTheirArguments) {
    const int64_t s = Add(Png("rows.png", 10, 1, 2, 5));
    const auto call = [](const ScriptCallable& f, std::initializer_list<VarType> list) {
        std::vector<VarType> args(list);
        return f(-4, -4, VarArgs(args.data(), args.data() + args.size()));
    };
    const VarType texture = call(zb_script_callable_texture_sprite, {VarType(double(s) + 0.9)});
    EXPECT_EQ(texture.type, VarType::TInteger);
    EXPECT_EQ(texture.integer, s);
    EXPECT_EQ(call(zb_script_callable_sprite_set_texture_page, {VarType(s), VarType(0.0)}).type, VarType::TUndefined);
    EXPECT_FALSE(Get(s)->pageFlag);
    call(zb_script_callable_sprite_set_texture_page, {VarType(s), VarType(0.5)});
    EXPECT_TRUE(Get(s)->pageFlag);
    call(zb_script_callable_sprite_set_texture_page, {VarType(s), VarType(false)});
    EXPECT_FALSE(Get(s)->pageFlag);
    const VarType middle = call(zb_script_callable_toon_sprite_middle, {VarType(double(s))});
    EXPECT_EQ(middle.type, VarType::TReal);
    EXPECT_NEAR(middle.real, 0.4, 1e-12);
}

// Frames that no page takes (here: no page exists) count as moved; sprites
// whose page flag is off are passed over.
TEST_F(SpriteBuiltins, MoveAllToTexturePageCountsFramesOfFlaggedSprites) {
    const int64_t on = Add(Png("on.png", 2, 2, 0, 1));
    const int64_t off = Add(Png("off.png", 2, 2, 0, 1));
    sprite_set_texture_page(off, false);
    int64_t expected = 0;
    for (const Sprite* sprite : Sprite::list)
        if (sprite->pageFlag)
            for (const SpriteFrame* frame : sprite->frames) expected += frame->entry ? 0 : 1;
    ASSERT_GE(expected, 1);
    LogCapture log;
    move_all_to_texture_page();
    ASSERT_EQ(log.Lines().size(), 1);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Moved (\\d+) sprites to texture pages: ([0-9.]+)s$")).match(log.Lines()[0]);
    ASSERT_TRUE(m.hasMatch()) << log.Lines()[0].toStdString();
    EXPECT_EQ(m.captured(1).toLongLong(), expected);
    EXPECT_TRUE(Get(on)->pageFlag);
}

}  // namespace
}  // namespace CppProject
