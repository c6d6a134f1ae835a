// new_res: a project resource for a file, asking whether a resource of the
// same type and file name is to be replaced; and the folders resources are
// read from and copied into.
#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/app/startup/startup_kit.h"
#include "scripts/ui/popups/question.h"
#include "scripts/ui/sortlist/sortlist.h"

namespace CppProject {

namespace {

using StartupKit::App;
using StartupKit::Log;

// Resource types by their index in the resource type list.
constexpr int64_t TypePack = 0, TypePackUnzipped = 1, TypeScenery = 7, TypeFromWorld = 8, TypeModel = 13;

obj_resource* SameFile(const VarType& type, const StringType& name) {
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_resource::TypeNumber, false))) {
        auto* r = static_cast<obj_resource*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_resource::TypeNumber)));
        if (r && r->type == type && r->filename.type == VarType::TString && r->filename.ToStr() == name) return r;
    }
    return nullptr;
}

}  // namespace

int64_t new_res(const StringType& file, const VarType& typeArg) {
    app& a = App("new_res");
    VarType type = typeArg;
    if (filename_ext(file).ToQString() == QLatin1String(".zip") && !(type == VarType(TypePackUnzipped)))
        type = VarType(TypePack);
    const StringType name = filename_name(file);
    StringType target = StringType::FromQString(a.project_folder.ToQString() + u'/' + name.ToQString());

    obj_resource* res = SameFile(type, name);
    bool copied = false;
    if (res) {
        VarType args[] = {VarType("questionreplace"), VarType(name)};
        if (question(text_get(VarArgs(args, args + 2))) != 0) {
            MemberSet(*res, "replaced", VarType(true));
        } else {
            target = CallScriptNamed("filename_get_unique", {VarType(target)}, "new_res").ToStr();
            CallScriptNamed("file_copy_lib", {VarType(file), VarType(target)}, "new_res");
            copied = true;
            res = nullptr;
        }
    }
    const bool replaced = res != nullptr;
    if (!res) {
        res = new obj_resource();
        res->type = type;
        MemberSet(*res, "copied", VarType(copied));
        sortlist_add(VarType(a.resource_sortlist), VarType(res->id), -1);
        MemberSet(*res, "replaced", VarType(false));
    }
    res->filename = VarType(filename_name(target));

    if (type == VarType(TypeModel)) CallScriptNamedOn("res_model_source_set", res->id, {VarType(file)}, "new_res");

    // A scenery added by the newest, not undone entry is taken back with that
    // entry when its loading is cancelled.
    const bool scenery = type == VarType(TypeScenery) || type == VarType(TypeFromWorld);
    if (scenery && !replaced && !(a.history_undo > 0) && !(a.history_redo > 0) && a.history_amount > 0 &&
        !(a.history_position > 0)) {
        res->history_index = a.history_amount - 1;
        res->history_item = a.project_changed;
    }

    load_folder = VarType(copied ? StringType(a.project_folder) : StringType(filename_dir(file)));
    save_folder = VarType(a.project_folder);

    Log({VarType("Add resource"), ds_list_find_value(res_type_list, type.ToInt())});
    Log({VarType("filename"), res->filename});
    return res->id;
}

ZB_SCRIPT(new_res);

}  // namespace CppProject
