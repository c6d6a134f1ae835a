// Save marks: what a file must hold, walked from a timeline; and the four
// references of a timeline turned into save ids and back.
#include "scripts/timeline/tree/tree.h"

#include "project/objects/member_by_name.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"

namespace CppProject {

namespace {

constexpr int64_t ParticlesTemplate = 6;
constexpr const char* References[] = {"temp", "parent", "part_of", "glint_tex"};

void MarkTemplate(const VarType& id) {
    if (auto* temp = TimelineTree::Live<obj_template>(id)) temp->save = true;
}

void MarkResource(const VarType& id) {
    if (auto* res = TimelineTree::Live<obj_resource>(id)) res->save = true;
}

}  // namespace

void tl_save(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_save");
    if (t.save) return;
    t.save = true;
    if (obj_template* temp = TimelineTree::Live<obj_template>(t.temp)) {
        temp->save = true;
        if (temp->type.IsNumeric() && temp->type.ToInt() == ParticlesTemplate)
            for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_particle_type::TypeNumber, false))) {
                auto* pt = TimelineTree::Live<obj_particle_type>(VarType(id));
                if (!pt || !(pt->creator == t.temp)) continue;
                MarkTemplate(pt->temp);
                MarkResource(pt->sprite_tex);
                MarkResource(pt->sprite_tex_image);
            }
    }
    for (const VarType& k : TimelineTree::ListValues(t.keyframe_list))
        CallScriptNamed("tl_keyframe_save", {k}, "tl_save");
    for (const VarType& c : TimelineTree::ListValues(t.tree_list))
        if (obj_timeline* child = TimelineTree::Find(c)) tl_save(ScriptScope(child, -4));
}

void tl_get_save_ids(ScriptScope scope) {
    if (!scope.self) FatalError(QStringLiteral("tl_get_save_ids runs on a timeline snapshot"));
    for (const char* name : References) MemberSet(*scope.self, name, save_id_get(MemberGet(*scope.self, name)));
}

void tl_find_save_ids(ScriptScope scope) {
    if (!scope.self) FatalError(QStringLiteral("tl_find_save_ids runs on a timeline"));
    for (const char* name : References) MemberSet(*scope.self, name, save_id_find(MemberGet(*scope.self, name)));
}

ZB_SCRIPT(tl_save);
ZB_SCRIPT(tl_get_save_ids);
ZB_SCRIPT(tl_find_save_ids);

}  // namespace CppProject
