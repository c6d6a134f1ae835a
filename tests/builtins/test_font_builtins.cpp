// Font built-ins: fonts made from files and sprites, existence and deletion,
// instance_create's fixed answer, and measuring with the current font.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/graphics/font.h"

#include <QFile>
#include <QTemporaryDir>

namespace CppProject {
namespace {

const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

StringType S(const char* text) { return StringType::FromCStr(text); }

class FontBuiltins : public Testing::SurfaceDrawTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QFile::exists(dejaVu)) << "fonts-dejavu-core is missing";
    }
};

TEST_F(FontBuiltins, FontsFromFilesExistUntilDeleted) {
    QTemporaryDir dir;
    const int64_t live = Asset::LiveCount(AssetKind::Font);
    EXPECT_EQ(font_add(StringType::FromQString(dir.filePath("absent.ttf")), 12, false, false, 0, 0), -1);
    EXPECT_EQ(font_add(StringType(), 12, false, false, 0, 0), -1);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Font), live) << "no asset for a missing file";

    // A file that is no font still gives a font, one that measures nothing.
    const QString notes = dir.filePath("notes.ttf");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font at all");
    file.close();
    const int64_t broken = font_add(StringType::FromQString(notes), 12, true, true, 32, 127);
    ASSERT_GE(broken, Asset::FirstId);
    EXPECT_TRUE(font_exists(broken));
    draw_set_font(broken);
    EXPECT_EQ(string_width(S("Hello")), 0);

    font_delete(broken);
    EXPECT_FALSE(font_exists(broken));
    EXPECT_EQ(draw_get_font(), 0) << "the deleted font is no longer current";
    EXPECT_EQ(string_width(S("Hello")), 0);
    font_delete(broken);  // a second time: nothing
    EXPECT_EQ(Asset::LiveCount(AssetKind::Font), live);

    const int64_t font = font_add(S(dejaVu), 12, false, false, 0, 0);
    ASSERT_GE(font, Asset::FirstId);
    EXPECT_EQ(font_add_sprite(font, S("ab"), true, 1), -1) << "a font id is no sprite";
    EXPECT_FALSE(font_exists(-1));
    EXPECT_FALSE(font_exists(0));
    font_delete(font);
}

TEST_F(FontBuiltins, InstanceCreateMakesNothing) {
    const VarType result = instance_create(0, 0, 0, VarType(StringType::FromCStr("obj_anything")));
    EXPECT_EQ(result.type, VarType::TInteger);
    EXPECT_EQ(result.ToInt(), -1);
}

TEST_F(FontBuiltins, StringMeasuresFollowTheCurrentFont) {
    EXPECT_EQ(string_width(S("abc")), 0);
    EXPECT_EQ(string_height(S("abc")), 0);
    EXPECT_EQ(string_height_ext(S("abc"), -1, 100), 0);

    const int64_t font = font_add(S(dejaVu), 12, false, false, 0, 0);
    draw_set_font(font);
    Font* f = r->font;
    ASSERT_NE(f, nullptr);
    const int64_t abc = string_width(S("abc"));
    EXPECT_GT(abc, string_width(S("ab")));
    EXPECT_EQ(string_width(S("abc\nx")), abc) << "the widest line";
    EXPECT_EQ(string_width(S("")), 0);
    EXPECT_EQ(string_height(S("a")), f->lineHeight);
    EXPECT_EQ(string_height(S("a\nb")), 2 * f->lineHeight);
    EXPECT_EQ(string_height_ext(S("aaa bbb ccc"), -1, string_width(S("aaaa"))), 3 * f->lineHeight);
    EXPECT_EQ(string_height_ext(S("aaa bbb ccc"), 40, 10000), f->lineHeight) << "sep is ignored";

    const int64_t bigger = font_add(S(dejaVu), 24, false, false, 0, 0);
    draw_set_font(bigger);
    EXPECT_GT(string_width(S("abc")), abc);
    font_delete(bigger);
    font_delete(font);
}

}  // namespace
}  // namespace CppProject
