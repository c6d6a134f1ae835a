// Resource snapshots: a removed resource comes back with its save id and
// settings, its file loaded again, and every template, particle type,
// keyframe, timeline and background setting that used it using it again,
// with the usage counts of the resources involved kept right.
#include "scripts/history/snapshots/snapshots.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/timeline/channels/channels.h"

#include <array>

namespace CppProject {

VarType load_folder = VarType(StringType()), save_folder = VarType(StringType());

namespace {

using S = obj_history_save;

// One kind of user of a resource: the member compared, the snapshot's count
// and list, whether the restore first takes one use from the resource the
// member names then, the script it runs on the user after setting it, and
// whether the users count towards the restored resource's usage.
template <class T>
struct UserRow {
    VarType T::*member;
    int64_t S::*amount;
    ArrType S::*list;
    bool lowered;
    const char* after;
    bool counted;
};

const std::array<UserRow<obj_template>, 15> TemplateRows = {{
    {&obj_template::model, &S::usage_temp_model_amount, &S::usage_temp_model, true, nullptr, true},
    {&obj_template::model_tex, &S::usage_temp_model_tex_amount, &S::usage_temp_model_tex, true, nullptr, true},
    {&obj_template::model_tex_material, &S::usage_temp_model_tex_material_amount, &S::usage_temp_model_tex_material,
     true, nullptr, true},
    {&obj_template::model_tex_normal, &S::usage_temp_model_tex_normal_amount, &S::usage_temp_model_tex_normal, true,
     nullptr, true},
    {&obj_template::item_tex, &S::usage_temp_item_tex_amount, &S::usage_temp_item_tex, true, "render_generate_item",
     true},
    {&obj_template::item_tex_material, &S::usage_temp_item_tex_material_amount, &S::usage_temp_item_tex_material, true,
     "render_generate_item", false},
    {&obj_template::item_tex_normal, &S::usage_temp_item_tex_normal_amount, &S::usage_temp_item_tex_normal, true,
     "render_generate_item", false},
    {&obj_template::block_tex, &S::usage_temp_block_tex_amount, &S::usage_temp_block_tex, true, nullptr, true},
    {&obj_template::block_tex_material, &S::usage_temp_block_tex_material_amount, &S::usage_temp_block_tex_material,
     true, nullptr, true},
    {&obj_template::block_tex_normal, &S::usage_temp_block_tex_normal_amount, &S::usage_temp_block_tex_normal, true,
     nullptr, true},
    {&obj_template::scenery, &S::usage_temp_scenery_amount, &S::usage_temp_scenery, false, nullptr, true},
    {&obj_template::shape_tex, &S::usage_temp_shape_tex_amount, &S::usage_temp_shape_tex, false, nullptr, true},
    {&obj_template::shape_tex_material, &S::usage_temp_shape_tex_material_amount, &S::usage_temp_shape_tex_material,
     false, nullptr, false},
    {&obj_template::shape_tex_normal, &S::usage_temp_shape_tex_normal_amount, &S::usage_temp_shape_tex_normal, false,
     nullptr, false},
    {&obj_template::text_font, &S::usage_temp_text_font_amount, &S::usage_temp_text_font, true, nullptr, true},
}};

const std::array<UserRow<obj_particle_type>, 2> ParticleTypeRows = {{
    {&obj_particle_type::sprite_tex, &S::usage_ptype_sprite_tex_amount, &S::usage_ptype_sprite_tex, false, nullptr,
     true},
    {&obj_particle_type::sprite_template_tex, &S::usage_ptype_sprite_template_tex_amount,
     &S::usage_ptype_sprite_template_tex, false, nullptr, true},
}};

// Keyframe and timeline rows: a value slot.
struct KeyframeRow {
    int64_t slot;
    int64_t S::*amount;
    ArrType S::*tl;
    ArrType S::*index;
};
const std::array<KeyframeRow, 3> KeyframeRows = {{
    {240, &S::usage_kf_texture_amount, &S::usage_kf_texture_tl, &S::usage_kf_texture_index},
    {244, &S::usage_kf_sound_amount, &S::usage_kf_sound_tl, &S::usage_kf_sound_index},
    {250, &S::usage_kf_text_font_amount, &S::usage_kf_text_font_tl, &S::usage_kf_text_font_index},
}};
struct TimelineRow {
    int64_t slot;
    int64_t S::*amount;
    ArrType S::*list;
};
const std::array<TimelineRow, 3> TimelineRows = {{
    {240, &S::usage_tl_texture_amount, &S::usage_tl_texture},
    {244, &S::usage_tl_sound_amount, &S::usage_tl_sound},
    {250, &S::usage_tl_text_font_amount, &S::usage_tl_text_font},
}};

struct BackgroundRow {
    VarType app::*member;
    bool S::*flag;
    bool lowered;
    const char* after;
    bool counted;
};
const std::array<BackgroundRow, 7> BackgroundRows = {{
    {&app::background_image, &S::usage_background_image, false, nullptr, true},
    {&app::background_sky_sun_tex, &S::usage_background_sky_sun_tex, true, nullptr, true},
    {&app::background_sky_moon_tex, &S::usage_background_sky_moon_tex, true, nullptr, true},
    {&app::background_sky_clouds_tex, &S::usage_background_sky_clouds_tex, true, nullptr, true},
    {&app::background_ground_tex, &S::usage_background_ground_tex, true, "background_ground_update_texture", true},
    {&app::background_ground_tex_material, &S::usage_background_ground_tex_material, true,
     "background_ground_update_texture_material", false},
    {&app::background_ground_tex_normal, &S::usage_background_ground_tex_normal, true,
     "background_ground_update_texture_normal", false},
}};

bool Names(const VarType& member, int64_t resource) { return member.IsNumeric() && member.ToReal() == double(resource); }

// The resource a member names now loses one use.
void Lower(const VarType& member) {
    if (obj_resource* r = InstanceOf<obj_resource>(member)) r->count -= 1;
}

const std::vector<SharedMember>& CopiedMembers(obj_resource& r, obj_history_save& s) {
    static const std::vector<SharedMember> members = SharedMembers(r, s, {"save_id"}, {});
    return members;
}

template <class T, size_t N>
void SaveRows(S& s, const std::array<UserRow<T>, N>& rows, int64_t resource) {
    for (T* user : InstancesOf<T>())
        for (const UserRow<T>& row : rows)
            if (Names(user->*row.member, resource)) {
                (s.*row.list).Push(user->save_id);
                s.*row.amount += 1;
            }
}

template <class T, size_t N>
int64_t RestoreRows(const S& s, const std::array<UserRow<T>, N>& rows, obj_resource& r) {
    int64_t counted = 0;
    for (const UserRow<T>& row : rows) {
        for (int64_t i = 0; i < s.*row.amount; ++i) {
            T* user = InstanceOf<T>(save_id_find((s.*row.list).Get(i)));
            if (!user) continue;
            if (row.lowered) Lower(user->*row.member);
            user->*row.member = VarType(r.id);
            if (row.after) CallScriptNamedOn(row.after, user->id, {}, "history_restore_res");
        }
        if (row.counted) counted += s.*row.amount;
    }
    return counted;
}

}  // namespace

int64_t history_save_res(ScriptScope scope, const VarType& resource) {
    obj_history& e = EntryOfScope(scope, "history_save_res");
    obj_resource* r = InstanceOf<obj_resource>(resource);
    if (!r) FatalError(QStringLiteral("history_save_res: %1 is not a resource").arg(resource.ToStr().ToQString()));
    auto* s = new obj_history_save();
    s->history_entry = VarType(e.id);
    for (const SharedMember& m : CopiedMembers(*r, *s)) MemberSetAt(*s, m.snapshot, MemberGetAt(*r, m.from));
    s->save_id = r->save_id;
    SaveRows(*s, TemplateRows, r->id);
    SaveRows(*s, ParticleTypeRows, r->id);
    for (obj_timeline* t : InstancesOf<obj_timeline>()) {
        const int64_t n = ds_list_size(t->keyframe_list);
        for (int64_t j = 0; j < n; ++j) {
            const obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, j));
            if (!k) continue;
            for (const KeyframeRow& row : KeyframeRows)
                if (Names(ArrayElement(k->value, row.slot), r->id)) {
                    (s->*row.tl).Push(t->save_id);
                    (s->*row.index).Push(VarType(j));
                    s->*row.amount += 1;
                }
        }
        for (const TimelineRow& row : TimelineRows)
            if (Names(ArrayElement(t->value, row.slot), r->id)) {
                (s->*row.list).Push(t->save_id);
                s->*row.amount += 1;
            }
        if (Names(t->glint_tex, r->id)) {
            s->usage_tl_glint_tex.Push(t->save_id);
            s->usage_tl_glint_tex_amount += 1;
        }
    }
    if (AppInstance)
        for (const BackgroundRow& row : BackgroundRows) s->*row.flag = Names(AppInstance->*row.member, r->id);
    return s->id;
}

int64_t history_restore_res(const VarType& snapshot) {
    auto* s = InstanceOf<obj_history_save>(snapshot);
    if (!s) FatalError(QStringLiteral("history_restore_res: %1 is not a snapshot").arg(snapshot.ToStr().ToQString()));
    app& a = AppFor("history_restore_res");
    auto* r = new obj_resource();
    for (const SharedMember& m : CopiedMembers(*r, *s)) MemberSetAt(*r, m.from, MemberGetAt(*s, m.snapshot));
    // The removed resource's file is in the project folder; the folders are
    // put back after the load.
    {
        const ResourceFolderGuard folders;
        load_folder = VarType(a.project_folder);
        save_folder = VarType(a.project_folder);
        r->save_id = s->save_id;
        CallScriptNamedOn("res_load", r->id, {}, "history_restore_res");
    }

    int64_t uses = RestoreRows(*s, TemplateRows, *r) + RestoreRows(*s, ParticleTypeRows, *r);
    for (const KeyframeRow& row : KeyframeRows)
        for (int64_t i = 0; i < s->*row.amount; ++i) {
            const obj_timeline* t = InstanceOf<obj_timeline>(save_id_find((s->*row.tl).Get(i)));
            const int64_t at = (s->*row.index).Get(i).ToInt();
            if (!t || at < 0 || at >= ds_list_size(t->keyframe_list)) continue;
            if (obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, at)))
                SetSlotValue(k->value, row.slot, VarType(r->id));
        }
    uses += s->usage_kf_sound_amount;
    for (const TimelineRow& row : TimelineRows)
        for (int64_t i = 0; i < s->*row.amount; ++i)
            if (obj_timeline* t = InstanceOf<obj_timeline>(save_id_find((s->*row.list).Get(i)))) {
                SetSlotValue(t->value, row.slot, VarType(r->id));
                t->update_matrix = true;
            }
    for (int64_t i = 0; i < s->usage_tl_glint_tex_amount; ++i)
        if (obj_timeline* t = InstanceOf<obj_timeline>(save_id_find(s->usage_tl_glint_tex.Get(i)))) {
            Lower(t->glint_tex);
            t->glint_tex = VarType(r->id);
        }
    for (const BackgroundRow& row : BackgroundRows) {
        if (!(s->*row.flag)) continue;
        if (row.lowered) Lower(a.*row.member);
        a.*row.member = VarType(r->id);
        if (row.after) CallScriptNamedOn(row.after, a.id, {}, "history_restore_res");
        if (row.counted) uses += 1;
    }
    r->count += uses;
    CallScriptNamed("sortlist_add", {VarType(a.resource_sortlist), VarType(r->id)}, "history_restore_res");
    return r->id;
}

ZB_SCRIPT(history_save_res);
ZB_SCRIPT(history_restore_res);

}  // namespace CppProject
