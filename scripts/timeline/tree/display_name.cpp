// The name a timeline shows: the user's name, else one made from its type,
// the model part, model or block it stands for, or its library template,
// in the user's language.
#include "scripts/timeline/tree/tree.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/minecraft/common/mc_assets_state.h"

namespace CppProject {

namespace {

constexpr int64_t None = -4;

VarType AssetName(const char* kind, const VarType& name) {
    return CallScriptNamed("minecraft_asset_get_name", {VarType(kind), name}, "tl_update_display_name");
}

VarType TypeText(const VarType& type) {
    const VarType typeName = type.IsNumeric() && type.ToInt() >= 0 ? ds_list_find_value(tl_type_list, type.ToInt())
                                                                   : VarType("");
    return TextOf(VarType(StringType::FromQString(QStringLiteral("type") + typeName.ToStr().ToQString())));
}

// The block's name in the loaded asset set; the block name itself when the
// set does not know it.
VarType BlockName(const VarType& blockName) {
    auto* set = TimelineTree::Live<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set) return blockName;
    auto* block = TimelineTree::Live<obj_block>(ds_map_find_value(set->block_name_map, blockName));
    return block ? block->name : blockName;
}

}  // namespace

void tl_update_display_name(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_display_name");
    const bool named = !(t.name.type == VarType::TString && t.name.ToStr().Length() == 0);
    if (named) {
        t.display_name = t.name;
    } else {
        t.display_name = TypeText(t.type);
        const int64_t type = t.type.IsNumeric() ? t.type.ToInt() : -1;
        if (!(t.part_of.IsNumeric() && t.part_of.ToInt() == None)) {
            if (type == 5) {
                obj_model_part* part = TimelineTree::Live<obj_model_part>(t.model_part);
                t.display_name = part ? AssetName("modelpart", part->name) : TextOf(VarType("timelineunusedbodypart"));
            } else if (type == 1) {
                if (auto* model = TimelineTree::Live<obj_model>(VarType(TimelineTree::OptionalMember(t, "model_file_res", None)))) t.display_name = AssetName("model", model->name);
            } else if (type == 4) {
                t.display_name = AssetName("block", BlockName(t.block_name));
            }
        } else if (obj_template* temp = TimelineTree::Live<obj_template>(t.temp)) {
            t.display_name = temp->display_name;
        }
    }
    for (const VarType& p : TimelineTree::ListValues(t.part_list))
        if (obj_timeline* part = TimelineTree::Find(p)) {
            CallScriptNamedOn("tl_update_type_name", part->id, {}, "tl_update_display_name");
            tl_update_display_name(ScriptScope(part, -4));
        }
}

ZB_SCRIPT(tl_update_display_name);

}  // namespace CppProject
