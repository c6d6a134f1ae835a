// The map item picture: a colour array of the wrong size or outside the file
// gives no texture and reads nothing beyond the file; colour indexes beyond
// the colour table draw nothing; the file's buffer is freed in every case.
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "project/objects/member_by_name.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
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

// A resource for a file: zip files become packs, a file of the same name and
// type asks whether to replace it, and a scenery added by the newest entry
// remembers that entry.
class NewResource : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        Replace({"filename_get_unique", "file_copy_lib", "res_model_source_set"});
        Record().answers["filename_get_unique"] = [](const VarArgs& args) {
            return VarType(StringType::FromQString(args[0].ToStr().ToQString().replace(QStringLiteral(".png"),
                                                                                      QStringLiteral(" (2).png"))));
        };
        res_type_list = ds_list_create();
        for (const char* name : {"pack", "packunzipped", "skin", "downloadskin", "itemsheet", "legacyblocksheet",
                                 "blocksheet", "scenery", "fromworld", "particlesheet", "texture", "font", "sound",
                                 "model"})
            DsFindList(VarType(res_type_list))->Append(VarType(name));
        state->resource_sortlist = (new obj_sortlist())->id;
        state->project_folder = StringType::FromQString(ProgramPath(QStringLiteral("project")));
        state->question_test_answer = -1;
    }
    obj_resource& Res(int64_t id) {
        return *static_cast<obj_resource*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_resource::TypeNumber)));
    }
    static size_t Count() { return InstanceList::Ids(InstanceList::Find(obj_resource::TypeNumber, false)).size(); }
    int64_t Make(const char* file, int64_t type) {
        int64_t id = 0;
        Fatal([&] { id = new_res(StringType::FromQString(ProgramPath(QLatin1String(file))), VarType(type)); });
        return id;
    }
};

TEST_F(NewResource, ZipFilesArePacksUnlessUnzippedAndEveryNewOneIsListed) {
    // file, type given -> type made
    const std::tuple<const char*, int64_t, int64_t> cases[] = {
        {"in/a.zip", 2, 0}, {"in/b.zip", 1, 1}, {"in/c.png", 2, 2}, {"in/d.zip", 0, 0}};
    for (auto [file, given, made] : cases) {
        obj_resource& r = Res(Make(file, given));
        EXPECT_EQ(r.type, VarType(made)) << file;
        EXPECT_EQ(r.filename.ToStr().ToQString(), QFileInfo(QLatin1String(file)).fileName());
        EXPECT_EQ(MemberGet(r, "copied"), VarType(int64_t(0)));
        EXPECT_EQ(MemberGet(r, "replaced"), VarType(int64_t(0)));
    }
    auto* list = static_cast<obj_sortlist*>(
        Asset::Find(state->resource_sortlist, AssetKey(AssetKind::Object, obj_sortlist::TypeNumber)));
    EXPECT_EQ(ds_list_size(list->list), 4);
    EXPECT_TRUE(Logged(QStringLiteral("Add resource | pack")));
    EXPECT_EQ(load_folder.ToStr().ToQString(), ProgramPath(QStringLiteral("in")));
    EXPECT_EQ(save_folder.ToStr().ToQString(), ProgramPath(QStringLiteral("project")));
}

TEST_F(NewResource, ASameNamedFileIsReplacedOrCopiedUnderAUniqueName) {
    const int64_t first = Make("in/skin.png", 2);
    // Replace: the same resource comes back marked, nothing is made or copied.
    state->question_test_answer = 1;
    EXPECT_EQ(Make("other/skin.png", 2), first);
    EXPECT_EQ(MemberGet(Res(first), "replaced"), VarType(int64_t(1)));
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(std::find(Record().calls.begin(), Record().calls.end(), "file_copy_lib") == Record().calls.end());
    // Keep both: the file is copied into the project folder under a new name.
    state->question_test_answer = 0;
    const int64_t second = Make("other/skin.png", 2);
    EXPECT_NE(second, first);
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(MemberGet(Res(second), "copied"), VarType(int64_t(1)));
    EXPECT_EQ(Res(second).filename.ToStr().ToQString(), QStringLiteral("skin (2).png"));
    EXPECT_EQ(load_folder.ToStr().ToQString(), ProgramPath(QStringLiteral("project")));
    // Another type of the same name asks nothing.
    state->question_test_answer = 1;
    EXPECT_NE(Make("other/skin.png", 10), first);
    EXPECT_EQ(Count(), 3u);
}

TEST_F(NewResource, ASceneryRemembersTheNewestEntryOnlyWhenNothingIsUndone) {
    // history entries, undone entries, undo running -> history_index kept
    const std::tuple<double, double, double, double> cases[] = {
        {3, 0, 0, 2}, {0, 0, 0, -1}, {3, 1, 0, -1}, {3, 0, 1, -1}};
    for (auto [amount, undone, undoing, index] : cases) {
        state->history_amount = amount;
        state->history_position = undone;
        state->history_undo = undoing;
        state->project_changed = 1;
        obj_resource& r = Res(Make("world/level.dat", 7));
        EXPECT_EQ(r.history_index, index) << amount << " " << undone << " " << undoing;
        EXPECT_EQ(MemberGet(r, "history_changed"), VarType(int64_t(index >= 0 ? 1 : 0)));
        Object::Destroy(&r);
    }
    // A model resource names its source file.
    Make("in/robot.obj", 13);
    EXPECT_NE(std::find(Record().calls.begin(), Record().calls.end(), "res_model_source_set"), Record().calls.end());
}

}  // namespace
}  // namespace CppProject::Testing
