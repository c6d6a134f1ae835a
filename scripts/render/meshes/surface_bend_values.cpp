// The surface bend's keyframe value names and the number fields of its
// keyframe-editor section.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/app/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject {

namespace {

constexpr int64_t FirstSlot = 487;

int64_t NumberField(const char* constructor, const char* suffix) {
    const int64_t id = CallScriptNamed(constructor, {}, "CppProject::surface_bend_tab_init").ToInt();
    auto* field = static_cast<obj_textbox*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
    field->suffix = VarType(StringType::FromCStr(suffix));
    return id;
}

}  // namespace

void surface_bend() {}

void surface_bend_value_names_add() {
    static const char* const names[] = {"SURFACE_BEND_ANGLE",         "SURFACE_BEND_AXIS",
                                        "SURFACE_BEND_POSITION",      "SURFACE_BEND_SIZE",
                                        "SURFACE_BEND_INVERT",        "SURFACE_SECOND_BEND",
                                        "SURFACE_SECOND_BEND_ANGLE",  "SURFACE_SECOND_BEND_POSITION",
                                        "SURFACE_SECOND_BEND_SIZE"};
    for (int i = 0; i < 9; i++)
        ds_list_insert(value_name_list, FirstSlot + i, VarType(StringType::FromCStr(names[i])));
}

// The fields are variables the section adds to the tab, in this order.
void surface_bend_tab_init(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_tab::TypeNumber)
        FatalError(QStringLiteral("surface_bend_tab_init runs on a tab"));
    static const struct {
        const char* member;
        const char* constructor;
        const char* suffix;
    } fields[] = {
        {"tbx_surface_bend_angle", "new_textbox_ndecimals", "°"},
        {"tbx_surface_bend_position", "new_textbox_decimals", "%"},
        {"tbx_surface_bend_size", "new_textbox_decimals", "%"},
        {"tbx_surface_second_bend_angle", "new_textbox_ndecimals", "°"},
        {"tbx_surface_second_bend_position", "new_textbox_decimals", "%"},
        {"tbx_surface_second_bend_size", "new_textbox_decimals", "%"},
    };
    for (const auto& f : fields)
        scope.self->DynamicVar(MemberNameId(QString::fromLatin1(f.member))) =
            VarType(NumberField(f.constructor, f.suffix));
}

ZB_SCRIPT(surface_bend);
ZB_SCRIPT(surface_bend_value_names_add);
ZB_SCRIPT(surface_bend_tab_init);

}  // namespace CppProject
