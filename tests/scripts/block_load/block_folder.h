// A block folder and an asset set for the block loading tests: a model
// file cache, sheet name lists of 2 x 2 static and 2 x 1 animated slots with
// depths and colours, and files written under the set's folder.
#pragma once

#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/list.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <gtest/gtest.h>

namespace CppProject::Testing {

class BlockFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        block_files_dir = StringType::FromQString(tree.root.path() + "/set/");
        block_model_file_cache = ds_map_create();
        block_state_file_cache = ds_string_map_create();
        const char* destroy = "block_load_model_file_event_destroy";
        ObjectEvents::Bind(QLatin1String(destroy), ScriptNamed(destroy, "BlockFolder").callable);
        set = new obj_minecraft_assets();
        set->block_id_map = ds_map_create();
        minecraft_assets = set->id;
        set->block_texture_list = VarType(List({"block/stone", "block/leaves", "block/leaves opaque", "block/glass nocull"}));
        set->block_texture_ani_list = VarType(List({"block/water_still", "block/fire"}));
        const int64_t colors = ds_map_create();
        ds_map_add(colors, VarType("block/leaves"), VarType("oak_leaves"));
        ds_map_add(colors, VarType("block/stone"), VarType(int64_t(0x123456)));
        ds_map_add(colors, VarType("block/water_still"), VarType("water"));
        set->block_texture_color_map = VarType(colors);
        auto* res = new obj_resource();
        res->block_sheet_depth_list = List({"0", "1", "0", "2"});
        res->block_sheet_ani_depth_list = List({"2", "1"});
        minecraft_resource = res->id;
        block_sheet_size = VarType(Numbers({2, 2}));
        block_animated_sheet_size = VarType(Numbers({2, 1, 1}));
        block_slot_maps_valid = false;
        block_load_reported = -4;
    }
    void TearDown() override {
        for (int64_t* map : {&block_model_file_cache, &block_state_file_cache}) {
            ds_map_destroy(*map);
            *map = -4;
        }
    }
    static int64_t List(std::initializer_list<const char*> values) {
        const int64_t l = ds_list_create();
        for (const char* v : values) {
            const QString text = v;
            bool number = false;
            const int n = text.toInt(&number);
            DsFindList(VarType(l))->Append(number ? VarType(int64_t(n)) : VarType(v));
        }
        return l;
    }
    static ArrType Numbers(std::initializer_list<double> values) {
        ArrType a;
        for (double v : values) a.Push(VarType(v));
        return a;
    }
    // Writes a file under the set's "assets/minecraft/"; its path.
    QString Write(const QString& path, const QByteArray& bytes) {
        const QString full = block_files_dir.ToQString() + "assets/minecraft/" + path;
        SyntheticTree::Write(full, bytes);
        return full;
    }
    int LogCount(const QString& text) const { return int(tree.LogLines().filter(text).size()); }

    SyntheticTree tree;
    AssetsState s;
    obj_minecraft_assets* set = nullptr;
};

}  // namespace CppProject::Testing
