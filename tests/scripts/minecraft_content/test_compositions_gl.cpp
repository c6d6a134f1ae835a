// The compositions drawn on the GPU with the registry's own programs: the
// patterns of packs older than format 5 are grey-scale masks, and an armour
// trim takes the trim material's palette in place of the key palette.
#include "tests/graphics/surface_draw_test.h"
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/surface.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/content/content.h"
#include "scripts/render/shaders/shaders.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>

namespace CppProject {
namespace {

using namespace Testing;

VarType Ready(int64_t, int64_t, const VarArgs&) { return VarType(true); }
// The texture binding of the textured-quad drawing belongs to the renderer,
// which these tests do not build: the quads sample no texture.
VarType NoBinding(int64_t, int64_t, const VarArgs&) { return VarType(); }

class CompositionsGl : public SurfaceDrawTest {
  protected:
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        state = std::make_unique<AssetsState>();
        ready = std::make_unique<RowDouble>("res_is_ready", &Ready);
        binding = std::make_unique<RowDouble>("render_set_texture", &NoBinding);
        ASSERT_TRUE(shader_startup());
        pack = new obj_resource();
        pack->type = VarType(int64_t(0));
        pack->model_texture_map = ds_map_create();
        minecraft_resource = pack->id;
    }
    void TearDown() override {
        ready.reset();
        binding.reset();
        state.reset();
        SurfaceDrawTest::TearDown();
    }
    // A sprite of the picture, entered in the pack under the name.
    void Texture(const QString& name, int w, int h, const std::function<QColor(int, int)>& pixel) {
        QImage image(w, h, QImage::Format_RGBA8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixelColor(x, y, pixel(x, y));
        const QString file = dir.filePath(QString(name).replace(u'/', u'_') + QStringLiteral(".png"));
        ASSERT_TRUE(image.save(file));
        const int64_t sprite = sprite_add(StringType::FromQString(file), 1, 0, 0, 0, 0);
        ASSERT_GE(sprite, 0);
        ds_map_add(pack->model_texture_map, VarType(StringType::FromQString(name)), VarType(sprite));
    }
    // A pixel of the sprite drawn alone on a clear surface.
    static QColor Pixel(int64_t sprite, int x, int y) {
        const int64_t surface = surface_create(sprite_get_width(sprite), sprite_get_height(sprite));
        surface_set_target(surface);
        draw_clear_alpha(0, 0);
        draw_sprite(sprite, 0, 0, 0);
        surface_reset_target();
        graphicsHandler->FlushBatches();
        auto* s = static_cast<Surface*>(Asset::FindOfKind(surface, AssetKind::Surface));
        const QColor c = s ? s->GetPixel(x, y, false) : QColor(1, 2, 3, 4);
        surface_free(surface);
        return c;
    }

    QTemporaryDir dir;
    std::unique_ptr<AssetsState> state;
    std::unique_ptr<RowDouble> ready, binding;
    obj_resource* pack = nullptr;
};

TEST_F(CompositionsGl, PatternsOfPacksBeforeFormat5AreGreyScaleMasks) {
    banner_pattern_names = ds_list_create();
    DsFindList(VarType(banner_pattern_names))->Append(VarType("base"));
    Texture(QStringLiteral("entity/banner/banner_base"), 64, 64, [](int, int) { return QColor(0, 0, 0, 0); });
    // The left half white, the right half black, both opaque.
    Texture(QStringLiteral("entity/banner/base"), 64, 64,
            [](int x, int) { return x < 32 ? QColor(255, 255, 255) : QColor(0, 0, 0); });
    // pack format -> alpha of the right half (black read as a mask is clear)
    const std::pair<VarType, int> cases[] = {{VarType(int64_t(4)), 0}, {VarType(int64_t(5)), 255}, {VarType("3"), 255}};
    for (const auto& [format, rightAlpha] : cases) {
        pack->pack_format = format;
        const int64_t sprite = minecraft_update_pattern_generate(VarType("banner"), VarType(int64_t(0xFFFFFF)),
                                                                 VarType(ArrType()), VarType(ArrType()), VarType(pack->id));
        ASSERT_GE(sprite, 0);
        EXPECT_EQ(Pixel(sprite, 8, 8).alpha(), 255) << format.ToStr().ToQString().toStdString();
        EXPECT_EQ(Pixel(sprite, 48, 8).alpha(), rightAlpha) << format.ToStr().ToQString().toStdString();
        EXPECT_EQ(shader_mask, 0) << "the mask mode ends with the crops";
        sprite_delete(sprite);
    }
}

TEST_F(CompositionsGl, ATrimTakesItsMaterialsPaletteAndTheDarkerOneOnItsOwnMaterial) {
    // Key palette of two grey levels; the gold palettes give red and green,
    // the darker gold blue and white.
    const QColor keys[2] = {QColor(100, 100, 100), QColor(200, 200, 200)};
    Texture(QStringLiteral("trims/color_palettes/trim_palette"), 2, 1, [&](int x, int) { return keys[x]; });
    Texture(QStringLiteral("trims/color_palettes/gold"), 2, 1,
            [](int x, int) { return x == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0); });
    Texture(QStringLiteral("trims/color_palettes/gold_darker"), 2, 1,
            [](int x, int) { return x == 0 ? QColor(0, 0, 255) : QColor(255, 255, 255); });
    // The trim pattern: key colour 0 on the left, key colour 1 on the right,
    // and one pixel of another grey that matches no key.
    Texture(QStringLiteral("trims/entity/humanoid/coast"), 4, 4, [&](int x, int y) {
        if (x == 0 && y == 3) return QColor(150, 150, 150);
        return x < 2 ? keys[0] : keys[1];
    });
    for (const char* material : {"iron", "gold"})
        Texture(QStringLiteral("entity/equipment/humanoid/") + material, 4, 4, [](int, int) { return QColor(0, 0, 0, 0); });
    // armour material -> colours of the left and right trim pixels
    const std::tuple<const char*, QColor, QColor> cases[] = {
        {"iron", QColor(255, 0, 0), QColor(0, 255, 0)},
        {"gold", QColor(0, 0, 255), QColor(255, 255, 255)},
    };
    for (const auto& [material, left, right] : cases) {
        ArrType data;
        for (const char* v : {material, "0", "coast", "gold"}) data.Push(VarType(v));
        for (int i = 0; i < 3; ++i)
            for (const char* v : {"none", "0", "none", "none"}) data.Push(VarType(v));
        ArrType pieces;
        try {
            pieces = minecraft_update_armor_generate(VarType("armor"), VarType(data), VarType(pack->id));
        } catch (const QString& error) {
            FAIL() << error.toStdString();
        }
        const int64_t sprite = pieces.Get(0).ToInt();
        ASSERT_GE(sprite, 0) << material;
        EXPECT_EQ(Pixel(sprite, 1, 0).rgb(), left.rgb()) << material;
        EXPECT_EQ(Pixel(sprite, 3, 0).rgb(), right.rgb()) << material;
        EXPECT_EQ(Pixel(sprite, 0, 3).rgb(), QColor(150, 150, 150).rgb()) << "a grey of no key stays";
        EXPECT_EQ(Pixel(sprite, 1, 0).alpha(), 255);
        sprite_delete(sprite);
    }
}

}  // namespace
}  // namespace CppProject
