// Sheet slots through the name maps and the list search, the checking
// switches and their dump file, the animated sheet's frame and the biome
// colour of a texture.
#include "tests/scripts/block_load/block_folder.h"

#include "project/objects/app_instance.h"
#include "project/objects/frame_delta.h"

#include <QFile>

namespace CppProject {
namespace {

using namespace Testing;

class TextureSlots : public BlockFolder {
  protected:
    void TearDown() override {
        qunsetenv("ZB_BLOCK_SLOT_LIST");
        qunsetenv("ZB_BLOCK_SLOT_DUMP");
        BlockSlotChecksReread();
        BlockFolder::TearDown();
    }
    VarType Name(const char* n) { return VarType(n); }
};

TEST_F(TextureSlots, MapsAnswerLikeTheListSearch) {
    DsFindList(set->block_texture_list)->Append(VarType("block/stone"));  // a second "block/stone"
    block_texture_slot_maps_update();
    const VarType list = set->block_texture_list;
    EXPECT_EQ(block_texture_slot_find(list, block_slot_map, Name("block/stone")), 0) << "the first slot wins";
    EXPECT_EQ(block_texture_slot_find(list, block_slot_map, Name("block/glass nocull")), 3);
    EXPECT_EQ(block_texture_slot_find(list, block_slot_map, Name("block/none")), -1);
    EXPECT_EQ(block_texture_slot_find(list, -1, Name("block/leaves")), 1);
    EXPECT_EQ(block_texture_slot_find(list, 987654, Name("block/leaves")), 1) << "no such map: the list is searched";

    // The list-only switch ignores a stale map; the dump marks where they differ.
    ds_list_delete(list.ToInt(), 0);
    ds_list_insert(list.ToInt(), 0, VarType("block/moved"));
    const QString dump = tree.root.path() + "/slots.txt";
    for (const char* value : {"true", "1"}) {
        qputenv("ZB_BLOCK_SLOT_LIST", value);
        qputenv("ZB_BLOCK_SLOT_DUMP", dump.toUtf8());
        BlockSlotChecksReread();
        const double slot = block_texture_slot_find(list, block_slot_map, Name("block/moved"));
        EXPECT_EQ(slot, QByteArray(value) == "1" ? 0 : -1) << value;
        if (QByteArray(value) == "true") {
            QFile first(dump);
            ASSERT_TRUE(first.open(QIODevice::ReadOnly));
            EXPECT_TRUE(first.readAll().endsWith("\tblock/moved\t-1\t0\tDIFFERENT\n")) << "the stale map differs";
        }
    }
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::number(qlonglong(list.ToInt())) + "\tblock/moved\t0\t0\n")
        << "emptied when opened, one line per look-up";
}

TEST_F(TextureSlots, TheDumpNeverWritesThroughALink) {
    const QString target = tree.root.path() + "/keep.txt", link = tree.root.path() + "/link.txt";
    SyntheticTree::Write(target, "precious");
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& path : {link, tree.root.path()}) {
        qputenv("ZB_BLOCK_SLOT_DUMP", path.toUtf8());
        BlockSlotChecksReread();
        block_texture_slot_find(set->block_texture_list, -1, Name("block/stone"));
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
}

TEST_F(TextureSlots, AnimatedFrames) {
    app& a = *AppInstance;
    block_animated_sheet_size = VarType(Numbers({32, 2, 64}));
    const struct {
        double speed, time, frame;
    } cases[] = {{20, 90, 30}, {20, 192, 0}, {20, 191.9999, 63.9999}, {-20, 90, 34}, {0, 90, 0}};
    for (const auto& c : cases) {
        a.background_texture_animation_speed = VarType(c.speed);
        a.background_time = c.time;
        a.animated_texture_drawn = VarType(false);
        EXPECT_NEAR(block_texture_get_frame(VarType(false)), c.frame, 1e-3) << c.speed << " " << c.time;
        EXPECT_FALSE(a.animated_texture_drawn.ToBool());
    }
    a.background_texture_animation_speed = VarType(20.0);
    current_step = 3;
    EXPECT_EQ(block_texture_get_frame(VarType(true)), 1) << "real time runs on the program clock";
    EXPECT_TRUE(a.animated_texture_drawn.ToBool());
}

TEST_F(TextureSlots, BiomeColours) {
    auto* res = McKit::InstanceOf<obj_resource>(VarType(minecraft_resource));
    res->color_water = VarType(int64_t(0x0000FF));
    res->color_leaves_oak = VarType(int64_t(0x00FF00));
    EXPECT_EQ(block_texture_get_blend(VarType("block/none"), VarType(int64_t(-4))), 0xFFFFFF);
    EXPECT_EQ(block_texture_get_blend(VarType("block/stone"), VarType(int64_t(-4))), 0x123456);
    EXPECT_EQ(block_texture_get_blend(VarType("block/water_still"), VarType(int64_t(-4))), 0x0000FF);
    EXPECT_EQ(block_texture_get_blend(VarType("block/leaves"), VarType(int64_t(-4))), 0x00FF00);
}

}  // namespace
}  // namespace CppProject
