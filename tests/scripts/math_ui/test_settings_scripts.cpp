// The biome finder with its legacy renames, the choice of the start-up and
// "done" sound files, and the custom watermark texture made from its setting
// (imported into the user folder, logged, made again without a leak).
#include "tests/graphics/gl_test_context.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/scripts/math_ui/program_state.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/math/ui/math_ui.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace CppProject {
namespace {

using Testing::ProgramState;

TEST(FindBiome, FollowsTheLegacyRenamesToTheNewestBiome) {
    ProgramState s;
    auto biome = [&](const char* name) {
        auto* b = s.Make<obj_biome>();
        b->name = VarType(name);
        return b->id;
    };
    legacy_biomes = ds_map_create();
    ds_map_add(legacy_biomes, VarType("mutated_plains"), VarType("sunflower_plains"));
    // A chain of six renames a1 -> ... -> a7: only five steps are followed.
    for (int k = 1; k <= 6; ++k)
        ds_map_add(legacy_biomes, VarType(QString("a%1").arg(k).toUtf8().constData()),
                   VarType(QString("a%1").arg(k + 1).toUtf8().constData()));
    ds_map_add(legacy_biomes, VarType("loop"), VarType("pool"));
    ds_map_add(legacy_biomes, VarType("pool"), VarType("loop"));

    biome("sunflower_plains");
    const int64_t newer = biome("sunflower_plains");
    const int64_t a6 = biome("a6");
    biome("a7");
    const int64_t plains = biome("plains");

    EXPECT_EQ(find_biome(VarType("mutated_plains")), newer) << "renamed, and the newest of two";
    EXPECT_EQ(find_biome(VarType("plains")), plains);
    EXPECT_EQ(find_biome(VarType("a1")), a6) << "five renames at most";
    EXPECT_EQ(find_biome(VarType("nowhere")), -4);
    EXPECT_EQ(find_biome(VarType("loop")), -4) << "a rename cycle ends";
    ds_map_destroy(legacy_biomes);
}

class UserFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path() + "/");
        ASSERT_TRUE(QDir(dir.path()).mkpath("Data/Audio"));
    }
    void TearDown() override { SetProgramFolder(QString()); }
    QString Data(const QString& name) const { return dir.path() + "/Data/" + name; }
    static void Touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QTemporaryDir dir;
};

using SettingSound = UserFolder;

TEST_F(SettingSound, CustomFileWhenFoundElseTheBuiltInOneAndNothingWhenOffOrSilent) {
    ProgramState s;
    app* a = s.state;
    a->setting_sound_startup = VarType(int64_t(1));
    a->setting_sound_startup_volume = 0.5;
    a->setting_sound_startup_fn = VarType("sound_startup.wav");
    a->setting_sound_done = VarType("on");  // a text counts as on
    a->setting_sound_done_volume = 1;
    a->setting_sound_done_fn = VarType("");

    EXPECT_EQ(SettingSoundFile(VarType("startup")).ToQString(), Data("Audio/startup.ogg"))
        << "the custom file is missing";
    Touch(Data("sound_startup.wav"));
    EXPECT_EQ(SettingSoundFile(VarType("startup")).ToQString(), Data("sound_startup.wav"));
    for (const VarType& other : {VarType("done"), VarType("startupx"), VarType(int64_t(1)), VarType()})
        EXPECT_EQ(SettingSoundFile(other).ToQString(), Data("Audio/done.ogg"));

    a->setting_sound_startup_volume = 0;
    EXPECT_TRUE(SettingSoundFile(VarType("startup")).ToQString().isEmpty()) << "volume 0 plays nothing";
    a->setting_sound_done = VarType(false);
    EXPECT_TRUE(SettingSoundFile(VarType("done")).ToQString().isEmpty()) << "switched off";
    EXPECT_EQ(setting_sound_play(VarType("done")), 0);
}

class WatermarkLoad : public Testing::GlTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        Testing::GlTest::SetUp();
        if (!TexturePage::current) new TexturePage();
        ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
        SetProgramFolder(dir.path() + "/");
        ASSERT_TRUE(QDir(dir.path()).mkpath("Data"));
        s.state->watermark_sprite = -4;  // the watermark texture
    }
    void TearDown() override {
        if (s.state->watermark_sprite != -4) sprite_delete(s.state->watermark_sprite);
        SetProgramFolder(QString());
        Testing::GlTest::TearDown();
    }
    QString Picture(const QString& name, int width, int height) {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(Qt::green);
        const QString path = elsewhere.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QTemporaryDir dir, elsewhere;
    ProgramState s;
};

TEST_F(WatermarkLoad, APictureElsewhereIsImportedAndLoadedAgainWithoutALeak) {
    app* a = s.state;
    a->setting_watermark_fn = VarType(StringType::FromQString(Picture("Logo.PNG", 20, 10)));
    LogCapture log;
    EXPECT_EQ(setting_watermark_load(), 0);
    const QString copy = dir.path() + "/Data/watermark.png";
    EXPECT_EQ(a->setting_watermark_fn.ToStr().ToQString(), copy);
    EXPECT_TRUE(QFile::exists(copy));
    const int64_t first = a->watermark_sprite;
    EXPECT_EQ(sprite_get_width(first), 20);
    EXPECT_EQ(log.Lines().last(), "Custom watermark: " + copy);

    setting_watermark_load();
    EXPECT_FALSE(sprite_exists(first)) << "the first texture is deleted before the second is made";
    EXPECT_EQ(sprite_get_width(a->watermark_sprite), 20);
}

TEST_F(WatermarkLoad, AMissingOrUnreadablePictureIsLoggedAndLeavesNoTexture) {
    app* a = s.state;
    LogCapture log;
    a->setting_watermark_fn = VarType("");
    setting_watermark_load();
    EXPECT_EQ(a->watermark_sprite, -4);
    EXPECT_EQ(log.Lines().last(), "Custom watermark not found: ");

    a->setting_watermark_fn = VarType(StringType::FromQString(Picture("logo.png", 8, 8)));
    setting_watermark_load();
    ASSERT_NE(a->watermark_sprite, -4);
    const int64_t loaded = a->watermark_sprite;
    QFile damaged(dir.path() + "/Data/watermark.png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    setting_watermark_load();
    EXPECT_FALSE(sprite_exists(loaded));
    EXPECT_EQ(a->watermark_sprite, -4);
    EXPECT_EQ(log.Lines().last(), "Custom watermark could not be read: " + dir.path() + "/Data/watermark.png");
}

}  // namespace
}  // namespace CppProject
