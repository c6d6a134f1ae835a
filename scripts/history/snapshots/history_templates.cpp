// Template and particle type snapshots: a removed library template comes back
// with its particle types, the timelines that showed it, the particle types
// that spawn it and the uses of its resources; a removed particle type comes
// back at its place in its template's list.
#include "scripts/history/snapshots/snapshots.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/project/save/edit_state.h"

#include <algorithm>

namespace CppProject {

namespace {

constexpr int64_t ParticlesType = 6;
constexpr int64_t CameraType = 16;

VarType obj_template::*const ResourceRefs[] = {
    &obj_template::model,        &obj_template::model_tex,          &obj_template::model_tex_material,
    &obj_template::model_tex_normal, &obj_template::item_tex,       &obj_template::item_tex_material,
    &obj_template::item_tex_normal,  &obj_template::block_tex,      &obj_template::block_tex_material,
    &obj_template::block_tex_normal, &obj_template::scenery,        &obj_template::shape_tex,
    &obj_template::shape_tex_material, &obj_template::shape_tex_normal, &obj_template::text_font};

const std::vector<SharedMember>& TemplateMembers(obj_template& t, obj_history_save& s) {
    static const std::vector<SharedMember> members =
        SharedMembers(t, s, {"save_id", "creator", "pc_types"},
                      {"model", "model_tex", "model_tex_material", "model_tex_normal", "item_tex", "item_tex_material",
                       "item_tex_normal", "block_tex", "block_tex_material", "block_tex_normal", "scenery",
                       "shape_tex", "shape_tex_material", "shape_tex_normal", "text_font"});
    return members;
}

const std::vector<SharedMember>& ParticleTypeMembers(obj_particle_type& p, obj_history_save& s) {
    static const std::vector<SharedMember> members =
        SharedMembers(p, s, {"save_id", "creator"}, {"sprite_tex", "sprite_template_tex", "temp"});
    return members;
}

const std::vector<SharedMember>& BenchMembers(obj_bench_settings& b, obj_history_save& s) {
    static const std::vector<SharedMember> members =
        SharedMembers(b, s, {"save_id", "pc_types"},
                      {"model", "model_tex", "model_tex_material", "model_tex_normal", "item_tex", "item_tex_material",
                       "item_tex_normal", "block_tex", "block_tex_material", "block_tex_normal", "scenery",
                       "shape_tex", "shape_tex_material", "shape_tex_normal", "text_font"});
    return members;
}

template <class T>
void CopyInto(obj_history_save& s, T& from, const std::vector<SharedMember>& members) {
    for (const SharedMember& m : members) {
        const VarType v = MemberGetAt(from, m.from);
        MemberSetAt(s, m.snapshot, m.reference ? ValueToSaveId(v) : v);
    }
}

template <class T>
void CopyBack(T& to, obj_history_save& s, const std::vector<SharedMember>& members) {
    for (const SharedMember& m : members) {
        const VarType v = MemberGetAt(s, m.snapshot);
        MemberSetAt(to, m.from, m.reference ? ValueFromSaveId(v) : v);
    }
}

void Use(const VarType& resource) {
    if (obj_resource* r = InstanceOf<obj_resource>(resource)) r->count += 1;
}

void SaveUsageTimelines(obj_history& entry, obj_template& t, obj_history_save& s, int64_t treeList) {
    for (int64_t i = 0; ds_exists(VarType(treeList), 2) && i < ds_list_size(treeList); ++i) {
        obj_timeline* c = InstanceOf<obj_timeline>(ds_list_find_value(treeList, i));
        if (!c) continue;
        if (c->temp == VarType(t.id)) {
            s.usage_tl_temp_save[s.usage_tl_temp_amount] =
                VarType(history_save_tl(ScriptScope(&entry, NoInstance), VarType(c->id)));
            s.usage_tl_temp_amount += 1;
        } else {
            SaveUsageTimelines(entry, t, s, c->tree_list);
        }
    }
}

}  // namespace

int64_t history_save_ptype(ScriptScope scope, const VarType& ptype) {
    obj_particle_type* p = InstanceOf<obj_particle_type>(ptype);
    if (!p || !scope.self)
        FatalError(QStringLiteral("history_save_ptype: %1 is not a particle type").arg(ptype.ToStr().ToQString()));
    auto* s = new obj_history_save();
    s->history_entry = VarType(scope.self->id);
    CopyInto(*s, *p, ParticleTypeMembers(*p, *s));
    s->save_id = p->save_id;
    return s->id;
}

int64_t history_restore_ptype(const VarType& snapshot, const VarType& particleTemplate) {
    auto* s = InstanceOf<obj_history_save>(snapshot);
    if (!s) FatalError(QStringLiteral("history_restore_ptype: %1 is not a snapshot").arg(snapshot.ToStr().ToQString()));
    // The new particle type may draw save ids while it is made; the recorded
    // one replaces them, so the generator goes back exactly to where it was.
    const int64_t seed = save_id_seed;
    auto* p = new obj_particle_type();
    save_id_seed = seed;
    CopyBack(*p, *s, ParticleTypeMembers(*p, *s));
    p->save_id = s->save_id;
    p->creator = particleTemplate;
    // The list is a particle template's, or the creation bench's.
    int64_t list = -4;
    if (const obj_template* t = InstanceOf<obj_template>(particleTemplate)) list = t->pc_types;
    if (const obj_bench_settings* b = InstanceOf<obj_bench_settings>(particleTemplate)) list = b->pc_types;
    if (ds_exists(VarType(list), 2))
        ds_list_insert(list, std::clamp<int64_t>(p->pc_type_index, 0, ds_list_size(list)), VarType(p->id));
    Use(p->sprite_tex);
    Use(p->sprite_template_tex);
    CallScriptNamedOn("ptype_update_sprite_vbuffers", p->id, {}, "history_restore_ptype");
    return p->id;
}

int64_t history_save_temp(ScriptScope scope, const VarType& temp) {
    obj_history& e = EntryOfScope(scope, "history_save_temp");
    obj_template* t = InstanceOf<obj_template>(temp);
    if (!t) FatalError(QStringLiteral("history_save_temp: %1 is not a template").arg(temp.ToStr().ToQString()));
    auto* s = new obj_history_save();
    s->history_entry = VarType(e.id);
    CopyInto(*s, *t, TemplateMembers(*t, *s));
    s->save_id = t->save_id;
    if (t->type == VarType(ParticlesType)) {
        const int64_t n = ds_exists(VarType(t->pc_types), 2) ? ds_list_size(t->pc_types) : 0;
        s->pc_type_amount = double(n);
        for (int64_t i = 0; i < n; ++i)
            s->pc_type_save[i] = VarType(history_save_ptype(scope, ds_list_find_value(t->pc_types, i)));
    }
    s->usage_ptype_temp_amount = 0;
    for (obj_particle_type* p : InstancesOf<obj_particle_type>())
        if (p->temp == VarType(t->id)) s->usage_ptype_temp[s->usage_ptype_temp_amount++] = p->save_id;
    s->usage_tl_temp_amount = 0;
    if (AppInstance) SaveUsageTimelines(e, *t, *s, AppInstance->tree_list);
    return s->id;
}

void history_save_temp_usage_tl(ScriptScope scope, const VarType& temp, const VarType& snapshot, const VarType& parent) {
    obj_history& e = EntryOfScope(scope, "history_save_temp_usage_tl");
    obj_template* t = InstanceOf<obj_template>(temp);
    auto* s = InstanceOf<obj_history_save>(snapshot);
    if (!t || !s) return;
    int64_t tree = -4;
    if (const obj_timeline* p = InstanceOf<obj_timeline>(parent)) tree = p->tree_list;
    else if (AppInstance && parent == VarType(AppInstance->id)) tree = AppInstance->tree_list;
    SaveUsageTimelines(e, *t, *s, tree);
}

int64_t history_restore_temp(const VarType& snapshot) {
    auto* s = InstanceOf<obj_history_save>(snapshot);
    if (!s) FatalError(QStringLiteral("history_restore_temp: %1 is not a snapshot").arg(snapshot.ToStr().ToQString()));
    auto* t = new obj_template();
    CopyBack(*t, *s, TemplateMembers(*t, *s));
    t->save_id = s->save_id;
    for (VarType obj_template::*ref : ResourceRefs) {
        const VarType& v = t->*ref;
        if (v == VarType(int64_t(-4))) continue;
        if (ref == &obj_template::shape_tex)
            if (const obj_timeline* camera = InstanceOf<obj_timeline>(v); camera && camera->type == VarType(CameraType))
                continue;
        Use(v);
    }
    CallScriptNamedOn("temp_update", t->id, {VarType(int64_t(1))}, "history_restore_temp");
    if (t->type == VarType(ParticlesType)) {
        t->pc_types = ds_list_create();
        for (int64_t i = 0; i < int64_t(s->pc_type_amount); ++i) history_restore_ptype(s->pc_type_save.Get(i), VarType(t->id));
        CallScriptNamedOn("temp_particles_restart", t->id, {}, "history_restore_temp");
    }
    for (int64_t i = 0; i < s->usage_ptype_temp_amount; ++i)
        if (obj_particle_type* p = InstanceOf<obj_particle_type>(save_id_find(s->usage_ptype_temp.Get(i))))
            p->temp = VarType(t->id);
    for (int64_t i = 0; i < s->usage_tl_temp_amount; ++i)
        history_restore_tl(s->usage_tl_temp_save.Get(i), VarType(int64_t(-4)));
    if (AppInstance)
        CallScriptNamed("sortlist_add", {VarType(AppInstance->library_sortlist), VarType(t->id)}, "history_restore_temp");
    return t->id;
}

int64_t history_save_bench(ScriptScope scope) {
    app& a = AppFor("history_save_bench");
    if (!scope.self) FatalError(QStringLiteral("history_save_bench: runs in the scope of an instance"));
    auto* s = new obj_history_save();
    s->history_entry = VarType(scope.self->id);
    obj_bench_settings* bench = InstanceOf<obj_bench_settings>(VarType(a.bench_settings));
    if (!bench) return s->id;
    CopyInto(*s, *bench, BenchMembers(*bench, *s));
    if (s->type == VarType(ParticlesType)) {
        const int64_t n = ds_exists(VarType(bench->pc_types), 2) ? ds_list_size(bench->pc_types) : 0;
        s->pc_type_amount = double(n);
        for (int64_t i = 0; i < n; ++i)
            s->pc_type_save[i] = VarType(history_save_ptype(scope, ds_list_find_value(bench->pc_types, i)));
    }
    s->bench_temp_amount = 0;
    for (obj_template* t : InstancesOf<obj_template>()) {
        if (!(t->creator == VarType(bench->id))) continue;
        auto* kept = new obj_history_save();
        kept->history_entry = s->history_entry;
        CopyInto(*kept, *t, TemplateMembers(*t, *kept));
        kept->save_id = t->save_id;
        s->bench_temp_save[s->bench_temp_amount++] = VarType(kept->id);
    }
    return s->id;
}

void history_restore_bench(const VarType& snapshot) {
    app& a = AppFor("history_restore_bench");
    auto* s = InstanceOf<obj_history_save>(snapshot);
    if (!s) FatalError(QStringLiteral("history_restore_bench: %1 is not a snapshot").arg(snapshot.ToStr().ToQString()));
    obj_bench_settings* bench = InstanceOf<obj_bench_settings>(VarType(a.bench_settings));
    if (!bench) return;
    CopyBack(*bench, *s, BenchMembers(*bench, *s));
    CallScriptNamedOn("temp_update", bench->id, {VarType(int64_t(1))}, "history_restore_bench");
    // Templates made now are the bench's.
    temp_creator = bench->id;
    for (int64_t i = 0; i < s->bench_temp_amount; ++i) {
        auto* kept = InstanceOf<obj_history_save>(s->bench_temp_save.Get(i));
        if (!kept) continue;
        auto* t = new obj_template();
        CopyBack(*t, *kept, TemplateMembers(*t, *kept));
        t->save_id = kept->save_id;
        t->creator = VarType(bench->id);
        CallScriptNamedOn("temp_update", t->id, {VarType(int64_t(0))}, "history_restore_bench");
    }
    temp_creator = a.id;
    if (bench->type == VarType(ParticlesType)) {
        CallScriptNamedOn("temp_particles_type_clear", bench->id, {}, "history_restore_bench");
        for (int64_t i = 0; i < int64_t(s->pc_type_amount); ++i)
            history_restore_ptype(s->pc_type_save.Get(i), VarType(bench->id));
        CallScriptNamedOn("temp_particles_restart", bench->id, {}, "history_restore_bench");
    }
}

ZB_SCRIPT(history_save_bench);
ZB_SCRIPT(history_restore_bench);
ZB_SCRIPT(history_save_ptype);
ZB_SCRIPT(history_restore_ptype);
ZB_SCRIPT(history_save_temp);
ZB_SCRIPT(history_save_temp_usage_tl);
ZB_SCRIPT(history_restore_temp);

}  // namespace CppProject
