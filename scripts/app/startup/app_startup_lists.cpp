// app_startup_lists: the vocabulary tables built once at start-up from the
// generated tables of vocabulary.txt, the twelve scripts that add the value
// name groups, and the indexed name search of those fixed lists.
#include "generated/project/tables/vocabulary_tables.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/ui/language/language_files.h"

#include <QHash>
#include <cstring>
#include <iterator>

namespace CppProject {

int64_t camera_value_list = -4;
int64_t camera_value_reset_list = -4;
int64_t temp_type_list = -4;
int64_t tl_type_list = -4;
int64_t res_type_list = -4;
int64_t transition_list = -4;
int64_t transition_menu_list = -4;
int64_t videotemplate_list = -4;
int64_t videoquality_list = -4;
int64_t blend_mode_list = -4;
int64_t effect_blend_mode_list = -4;
int64_t blend_mode_map = -4;
int64_t tl_type_icon_list = -4;
int64_t tl_type_icon_dark_list = -4;
int64_t render_pass_list = -4;
int64_t composition_guide_list = -4;

namespace {

using StartupKit::App;
using StartupKit::Log;

template <size_t N>
int64_t NameList(const char* const (&names)[N]) {
    const int64_t id = ds_list_create();
    List* list = DsFindList(VarType(id));
    for (const char* name : names) list->Append(VarType(name));
    return id;
}

// Inserts the names of the value name group its script adds, each at the
// group's base slot plus its place in the group.
void AddValueNameGroup(const char* script) {
    for (const Vocabulary::ValueNameGroup& group : Vocabulary::ValueNameGroups) {
        if (std::strcmp(group.script, script) != 0) continue;
        for (int i = 0; i < group.count; ++i)
            ds_list_insert(value_name_list, group.base + i, VarType(Vocabulary::ValueNames[group.base + i]));
        return;
    }
    FatalError(QStringLiteral("%1: no value name group is added by this script").arg(QLatin1String(script)));
}

// One value name inserted at its own slot by app_startup_lists.
void InsertValueName(int slot) { ds_list_insert(value_name_list, slot, VarType(Vocabulary::ValueNames[slot])); }

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

int64_t Colour(int r, int g, int b) { return int64_t(r) | int64_t(g) << 8 | int64_t(b) << 16; }

int64_t IconList(const int (&frames)[28]) {
    const int64_t id = ds_list_create();
    List* list = DsFindList(VarType(id));
    for (int frame : frames)
        list->Append(frame < 0 ? CallScriptNamed("drawing_icon", {}, "app_startup_lists") : VarType(int64_t(frame)));
    return id;
}

}  // namespace

void rig_value_names_add() { AddValueNameGroup("rig_value_names_add"); }
void mesh_modifier_value_names_add() { AddValueNameGroup("mesh_modifier_value_names_add"); }
void render_keys_value_names_add() { AddValueNameGroup("render_keys_value_names_add"); }
void area_light_value_names_add() { AddValueNameGroup("area_light_value_names_add"); }
void volume_shape_value_names_add() { AddValueNameGroup("volume_shape_value_names_add"); }
void bend_ik_value_names_add() { AddValueNameGroup("bend_ik_value_names_add"); }
void video_time_value_names_add() { AddValueNameGroup("video_time_value_names_add"); }
void toon_value_names_add() { AddValueNameGroup("toon_value_names_add"); }
void light_gobo_value_names_add() { AddValueNameGroup("light_gobo_value_names_add"); }
void surface_bend_value_names_add() { AddValueNameGroup("surface_bend_value_names_add"); }
void bokeh_dof_value_names_add() { AddValueNameGroup("bokeh_dof_value_names_add"); }
void path_point_value_names_add() { AddValueNameGroup("path_point_value_names_add"); }

namespace VocabularyBuild {

void ValueNames() {
    value_name_list = ds_list_create();
    List* names = DsFindList(VarType(value_name_list));
    const Vocabulary::ValueNameGroup& first = Vocabulary::ValueNameGroups[0];
    for (int slot = first.base; slot < first.base + first.count; ++slot)
        names->Append(VarType(Vocabulary::ValueNames[slot]));
    for (const char* script : {"rig_value_names_add", "mesh_modifier_value_names_add", "render_keys_value_names_add",
                               "area_light_value_names_add", "volume_shape_value_names_add", "bend_ik_value_names_add"})
        CallScriptNamed(script, {}, "app_startup_lists");
    InsertValueName(465);
    for (const char* script :
         {"video_time_value_names_add", "toon_value_names_add", "light_gobo_value_names_add",
          "surface_bend_value_names_add", "bokeh_dof_value_names_add", "path_point_value_names_add"})
        CallScriptNamed(script, {}, "app_startup_lists");
    InsertValueName(505);
    InsertValueName(506);
}

void CameraLists() {
    camera_value_list = ds_list_create();
    camera_value_reset_list = ds_list_create();
    List* slots = DsFindList(VarType(camera_value_list));
    for (auto [from, to] : {std::pair{52, 152}, std::pair{167, 173}, std::pair{496, 500}})
        for (int s = from; s <= to; ++s) slots->Append(VarType(int64_t(s)));
    // What the camera group's reset does with each: leaves an on/off value,
    // sets the size to -4 (none), sets every other value to its default.
    List* reset = DsFindList(VarType(camera_value_reset_list));
    for (int64_t i = 0; i < slots->Size(); ++i) {
        const int64_t s = slots->Get(i).value.ToInt();
        if (CallScriptNamed("tl_value_is_bool", {VarType(s)}, "app_startup_lists").ToBool())
            reset->Append(VarType(false));
        else if (s == 151 || s == 152)
            reset->Append(VarType(int64_t(-4)));
        else
            reset->Append(VarType(true));
    }
}

void TypeLists() {
    temp_type_list = NameList(Vocabulary::TempTypeList);
    tl_type_list = NameList(Vocabulary::TlTypeList);
    res_type_list = NameList(Vocabulary::ResTypeList);
    transition_list = NameList(Vocabulary::TransitionList);
}

void TransitionMenu() {
    transition_menu_list = ds_list_create();
    List* menu = DsFindList(VarType(transition_menu_list));
    const List* names = DsFindList(VarType(transition_list));
    using Test = bool (*)(const char*);
    const Test passes[] = {
        [](const char* n) { return !Contains(n, "ease"); },
        [](const char* n) { return Contains(n, "easein") && !Contains(n, "easeinout"); },
        [](const char* n) { return Contains(n, "easeout"); },
        [](const char* n) { return Contains(n, "easeinout"); },
    };
    for (Test pass : passes)
        for (int64_t i = 0; names && i < names->Size(); ++i) {
            const VarType& name = names->Get(i).value;
            if (pass(name.ToStr().ToQString().toUtf8().constData())) menu->Append(name);
        }
}

void VideoPresets() {
    videotemplate_list = ds_list_create();
    for (const Vocabulary::VideoTemplate& t : Vocabulary::VideotemplateList)
        DsFindList(VarType(videotemplate_list))
            ->Append(
                VarType(new_videotemplate(VarType(t.name), VarType(int64_t(t.width)), VarType(int64_t(t.height)))));
    videoquality_list = ds_list_create();
    for (const Vocabulary::VideoQuality& q : Vocabulary::VideoqualityList)
        DsFindList(VarType(videoquality_list))->Append(VarType(new_videoquality(VarType(q.name), VarType(q.bitrate))));
}

void EnglishTexts() {
    const StringType english =
        StringType::FromQString(ProgramFolder() + QStringLiteral("Data/Languages/english.zblanguage"));
    languageMaps.english = ds_map_create();
    languageMaps.current = ds_map_create();
    language_load(english, languageMaps.english, false);
    ds_map_copy(languageMaps.current, languageMaps.english);
    text_cache_clear();
    CallScriptNamed("langauge_new", {VarType(english)}, "app_startup_lists");
}

void Biomes() {
    biome_list = ds_list_create();
    DsFindList(VarType(biome_list))
        ->Append(VarType(new_biome(VarType("custom"), VarType(int64_t(0)), VarType(int64_t(0)), true,
                                   VarType(Colour(145, 189, 89)), VarType(Colour(119, 171, 47)),
                                   VarType(Colour(163, 117, 70)), VarType(Colour(63, 118, 228)), -4)));
}

void AssetContainers() {
    particle_template_list = ds_list_create();
    particle_template_map = ds_map_create();
    block_sheet_size = VarType(ArrType());
    block_animated_sheet_size = VarType(ArrType());
    item_sheet_size = VarType(ArrType());
    pattern_list = ds_list_create();
    pattern_legacy_list = ds_list_create();
    sherd_map = ds_map_create();
    armor_pattern_list = ds_list_create();
    armor_material_list = ds_list_create();
    map_color_shades = VarType(ArrType());
    swatch_list = VarType(ArrType());
    swatch_color_map = ds_map_create();
}

void BlendModes() {
    blend_mode_list = NameList(Vocabulary::BlendModeList);
    effect_blend_mode_list = NameList(Vocabulary::EffectBlendModeList);
    blend_mode_map = ds_map_create();
    for (const Vocabulary::BlendMode& mode : Vocabulary::BlendModeMap) {
        VarType value(int64_t(mode.source));
        if (mode.destination >= 0) {
            ArrType factors;
            factors.Push(VarType(int64_t(mode.source)));
            factors.Push(VarType(int64_t(mode.destination)));
            value = VarType(std::move(factors));
        }
        ds_map_add(blend_mode_map, VarType(mode.name), value);
    }
}

void IconAndViewLists() {
    tl_type_icon_list = IconList(Vocabulary::TlTypeIconList);
    tl_type_icon_dark_list = IconList(Vocabulary::TlTypeIconDarkList);
    render_pass_list = NameList(Vocabulary::RenderPassList);
    composition_guide_list = NameList(Vocabulary::CompositionGuideList);
}

}  // namespace VocabularyBuild

void app_startup_lists() {
    app& a = App("app_startup_lists");
    VocabularyBuild::ValueNames();
    VocabularyBuild::CameraLists();
    VocabularyBuild::TypeLists();
    CallScriptNamed("tl_curve_startup", {}, "app_startup_lists");
    VocabularyBuild::TransitionMenu();
    Log({VarType("Make transitions")});
    a.transition_texture_map = new_transition_texture_map(36, 36, 6, true);
    a.transition_texture_small_map = new_transition_texture_map(24, 24, 3, false);
    Log({VarType("Transitions OK")});
    VocabularyBuild::VideoPresets();
    VocabularyBuild::EnglishTexts();
    VocabularyBuild::Biomes();
    VocabularyBuild::AssetContainers();
    VocabularyBuild::BlendModes();
    VocabularyBuild::IconAndViewLists();
}

int64_t vocabulary_find(int64_t listId, const VarType& name) {
    const List* list = DsFindList(VarType(listId));
    if (!list || name.type != VarType::TString) return list ? ds_list_find_index(listId, name) : -1;
    struct Index {
        int64_t size = -1;
        QHash<QString, int64_t> first;
    };
    static QHash<int64_t, Index> indexes;
    Index& index = indexes[listId];
    if (index.size != list->Size()) {
        index.first.clear();
        for (int64_t i = list->Size() - 1; i >= 0; --i) {
            const VarType& entry = list->Get(i).value;
            if (entry.type == VarType::TString) index.first.insert(entry.ToStr().ToQString(), i);
        }
        index.size = list->Size();
    }
    return index.first.value(name.ToStr().ToQString(), -1);
}

ZB_SCRIPT(app_startup_lists);
ZB_SCRIPT(rig_value_names_add);
ZB_SCRIPT(mesh_modifier_value_names_add);
ZB_SCRIPT(render_keys_value_names_add);
ZB_SCRIPT(area_light_value_names_add);
ZB_SCRIPT(volume_shape_value_names_add);
ZB_SCRIPT(bend_ik_value_names_add);
ZB_SCRIPT(video_time_value_names_add);
ZB_SCRIPT(toon_value_names_add);
ZB_SCRIPT(light_gobo_value_names_add);
ZB_SCRIPT(surface_bend_value_names_add);
ZB_SCRIPT(bokeh_dof_value_names_add);
ZB_SCRIPT(path_point_value_names_add);

}  // namespace CppProject
