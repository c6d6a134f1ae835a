// The surface bend and the number fields of its keyframe-editor section (its
// keyframe value names are added with the other groups' at start-up).
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "project/objects/object_catalogue.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject {

namespace {

int64_t NumberField(const char* constructor, const char* suffix) {
    const int64_t id = CallScriptNamed(constructor, {}, "CppProject::surface_bend_tab_init").ToInt();
    auto* field = static_cast<obj_textbox*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
    field->suffix = VarType(StringType::FromCStr(suffix));
    return id;
}

}  // namespace

void surface_bend() {}

// The six number fields, in this order, into the members of the frame
// editor's transform section that the construction runs this for.
void surface_bend_tab_init(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_category::TypeNumber)
        FatalError(QStringLiteral("surface_bend_tab_init runs on a tab's section"));
    static const struct {
        const char* member;
        const char* constructor;
        const char* suffix;
    } fields[] = {
        {"tbx_surface_bend_angle", "new_textbox_ndecimals", "°"},
        {"tbx_surface_bend_position", "new_textbox_decimals", "%"},
        {"tbx_surface_bend_size", "new_textbox_decimals", "%"},
        {"tbx_surface_bend_second_angle", "new_textbox_ndecimals", "°"},
        {"tbx_surface_bend_second_position", "new_textbox_decimals", "%"},
        {"tbx_surface_bend_second_size", "new_textbox_decimals", "%"},
    };
    for (const auto& f : fields) MemberSet(*scope.self, f.member, VarType(NumberField(f.constructor, f.suffix)));
}

ZB_SCRIPT(surface_bend);
ZB_SCRIPT(surface_bend_tab_init);

}  // namespace CppProject
