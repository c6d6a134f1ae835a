// The sortable list and the preview: their create events, and adding a
// list's columns and entries.
#include "scripts/ui/widgets/widgets.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

namespace {

obj_sortlist* SortlistOf(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* l = static_cast<obj_sortlist*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_sortlist::TypeNumber)));
    return l && l->IsLive() ? l : nullptr;
}

}  // namespace

void sortlist_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_sortlist::TypeNumber)
        FatalError(QStringLiteral("sortlist_event_create runs on a sortable list"));
    auto& list = *static_cast<obj_sortlist*>(scope.self);
    list.list = ds_list_create();
    list.display_list = ds_list_create();
    list.column_count = 0;
    list.column_names = ArrType();
    list.column_widths = ArrType();
    list.sort_column = -4;
    list.sort_descending = false;
    list.scroll = (new obj_scrollbar())->id;
    list.script = VarType(int64_t(-4));
    list.click_select = false;
}

void sortlist_column_add(const VarType& listId, const VarType& name, double x) {
    obj_sortlist* list = SortlistOf(listId);
    if (!list) return;
    list->column_names.Push(name);
    list->column_widths.Push(VarType(x));
    list->column_count += 1;
}

// The value at position (-1: at the end) of the list's entries and of the
// entries shown.
void sortlist_add(const VarType& listId, const VarType& value, int64_t position) {
    obj_sortlist* list = SortlistOf(listId);
    if (!list) return;
    for (int64_t id : {list->list, list->display_list}) {
        List* entries = DsFindList(VarType(id));
        if (!entries) continue;
        if (position < 0 || position >= entries->Size())
            entries->Append(value);
        else
            ds_list_insert(id, position, value);
    }
}

void preview_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_preview::TypeNumber)
        FatalError(QStringLiteral("preview_event_create runs on a preview"));
    auto& preview = *static_cast<obj_preview*>(scope.self);
    preview.preview_target = VarType(int64_t(-4));
    preview.texture_object = VarType(int64_t(-4));
    preview.sound_play = -4;
}

ZB_SCRIPT(sortlist_event_create);
ZB_SCRIPT(sortlist_column_add);
ZB_SCRIPT(sortlist_add);
ZB_SCRIPT(preview_event_create);

}  // namespace CppProject
