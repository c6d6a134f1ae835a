// The map item picture: a colour array of the wrong size or outside the file
// gives no texture and reads nothing beyond the file; colour indexes beyond
// the colour table draw nothing; the file's buffer is freed in every case.
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "scripts/app/startup/startup.h"
#include "tests/graphics/gl_test_context.h"
#include "tests/scripts/startup/startup_fixture.h"

#include <zlib.h>

namespace CppProject::Testing {
namespace {

class MinecraftMap : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        ASSERT_NE(GlHandler(), nullptr);
        Replace({"nbt_read_tag_compound"});
        // The reader answers {"data": {"colors": <offset of the bytes>}}.
        Record().answers["nbt_read_tag_compound"] = [this](const VarArgs& args) {
            buffer = args[0].ToInt();
            const int64_t root = ds_map_create(), data = ds_map_create();
            ds_map_add(data, VarType("colors"), VarType(colorsAt));
            ds_map_add(root, VarType("data"), VarType(data));
            return VarType(root);
        };
        ArrType shades;
        for (int i = 0; i < 8; ++i) shades.Push(VarType(int64_t(0x010101 * i)));
        map_color_shades = VarType(std::move(shades));
    }
    // A gzip file of a big-endian length and that many colour bytes (each
    // byte = fill) followed by `extra` further bytes.
    QString MapFile(int32_t declared, int32_t present, uint8_t fill) {
        QByteArray raw;
        for (int shift : {24, 16, 8, 0}) raw.append(char((declared >> shift) & 0xFF));
        raw.append(QByteArray(present, char(fill)));
        const QString path = ProgramPath(QStringLiteral("map_1.dat"));
        gzFile out = gzopen(path.toLocal8Bit().constData(), "wb");
        gzwrite(out, raw.constData(), unsigned(raw.size()));
        gzclose(out);
        return path;
    }
    bool BufferFreed() const { return buffer > 0 && !Asset::Find(buffer, AssetKey(AssetKind::Buffer)); }

    int64_t colorsAt = 4;
    int64_t buffer = -1;
};

TEST_F(MinecraftMap, AColourArrayOfTheWrongSizeGivesNoTexture) {
    const std::pair<int32_t, int32_t> cases[] = {{100, 100}, {16384, 100}, {1 << 30, 16384}};
    for (auto [declared, present] : cases) {
        Record().logLines.clear();
        int64_t texture = -1;
        Fatal([&] { texture = new_minecraft_map(StringType::FromQString(MapFile(declared, present, 5))); });
        EXPECT_EQ(texture, 0) << declared << " " << present;
        EXPECT_TRUE(Logged(QStringLiteral("Minecraft map error | Colors not found")));
        EXPECT_TRUE(BufferFreed());
    }
    colorsAt = 1 << 20;  // beyond the file
    int64_t texture = -1;
    Fatal([&] { texture = new_minecraft_map(StringType::FromQString(MapFile(16384, 16384, 5))); });
    EXPECT_EQ(texture, 0);
    EXPECT_TRUE(BufferFreed());
}

TEST_F(MinecraftMap, AFullArrayGivesA128SquareTextureWhateverItsIndexes) {
    for (uint8_t fill : {uint8_t(5), uint8_t(200)}) {  // 200 lies beyond the colour table
        int64_t texture = 0;
        Fatal([&] { texture = new_minecraft_map(StringType::FromQString(MapFile(16384, 16384, fill))); });
        ASSERT_GT(texture, 0);
        EXPECT_EQ(sprite_get_width(texture), 128);
        EXPECT_EQ(sprite_get_height(texture), 128);
        EXPECT_TRUE(BufferFreed());
    }
}

TEST_F(MinecraftMap, AFileThatCannotBeUnpackedIsReported) {
    int64_t texture = -1;
    Fatal([&] { texture = new_minecraft_map(StringType::FromQString(ProgramPath(QStringLiteral("missing.dat")))); });
    EXPECT_EQ(texture, 0);
    EXPECT_TRUE(Logged(QStringLiteral("GZunzip error")));
}

}  // namespace
}  // namespace CppProject::Testing
