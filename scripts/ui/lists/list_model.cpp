// Lists of choosable rows: making a list, adding rows and their action
// buttons, destroying both, and running the action chosen in the last draw.
#include "scripts/ui/lists/list_model.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/log/log.h"

namespace CppProject {

extern VarType list_edit;
extern VarType list_item_last;
extern VarType list_item_context;
extern VarType list_item_script;
extern VarType list_item_value;
// The micro-animations waiting for removal, when start-up has made them.
extern int64_t microani_remove_list __attribute__((weak));

extern "C" const ScriptCallable zb_script_callable_list_event_destroy;
extern "C" const ScriptCallable zb_script_callable_list_item_event_destroy;

namespace {

template <class T>
T* LiveOf(int64_t id) {
    auto* o = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

template <class T>
T& Self(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != T::TypeNumber)
        FatalError(QStringLiteral("%1 runs on an instance of %2").arg(QLatin1String(script), QLatin1String(T::TypeName)));
    return *static_cast<T*>(scope.self);
}

void BindEvents() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("list_event_destroy"), zb_script_callable_list_event_destroy);
        ObjectEvents::Bind(QStringLiteral("list_item_event_destroy"), zb_script_callable_list_item_event_destroy);
        return true;
    }();
    (void)bound;
}

obj_list* NewList() {
    BindEvents();
    auto* l = new obj_list();
    l->item = ds_list_create();
    l->width = VarType(int64_t(0));
    l->update = false;
    l->translate = false;
    l->ticked = 0;
    l->show_ticks = true;
    return l;
}

VarType ArgOr(const VarArgs& args, int64_t i, VarType fallback) {
    return i < args.Count() ? args[i] : std::move(fallback);
}

}  // namespace

int64_t list_new() { return NewList()->id; }

void list_init_start() { list_edit = VarType(NewList()->id); }

int64_t list_item_add(const VarArgs& args) {
    if (args.Count() < 2) FatalError(QStringLiteral("list_item_add needs a name and a value"));
    BindEvents();
    auto* r = new obj_list_item();
    r->name = args[0];
    r->value = args[1];
    r->caption = ArgOr(args, 2, VarType(StringType()));
    r->thumbnail = ArgOr(args, 3, VarType(int64_t(-4)));
    r->thumbnail_box = true;
    r->thumbnail_blend = VarType(int64_t(16777215));
    r->thumbnail_alpha = VarType(int64_t(1));
    r->icon_left = ArgOr(args, 4, VarType(int64_t(-4)));
    r->actions_left = -4;
    r->icon_right = ArgOr(args, 5, VarType(int64_t(-4))).ToInt();
    r->actions_right = -4;
    r->script = ArgOr(args, 6, VarType(int64_t(-4)));
    r->hover = VarType(false);
    r->divider = ArgOr(args, 7, VarType(false)).ToBool();
    r->inactive = 0;
    r->context_menu = VarType(StringType());
    r->submenu_open = false;
    r->context_menu_script = -4;
    r->context_menu_width = 0;
    r->context_menu_height = 0;
    r->draw_x = VarType(int64_t(0));
    r->draw_y = VarType(int64_t(0));
    r->interactive = ArgOr(args, 8, VarType(true)).ToBool();
    r->indent = 0;
    r->ticked = VarType(false);

    obj_list* open = list_edit.IsNumeric() ? LiveOf<obj_list>(list_edit.ToInt()) : nullptr;
    if (list_edit.IsNumeric() && list_edit.ToInt() != -4 && !open)
        FatalError(QStringLiteral("list_item_add: the list being built (%1) does not exist").arg(list_edit.ToInt()));
    if (open) {
        List* items = DsFindList(VarType(open->item));
        if (!items) FatalError(QStringLiteral("list_item_add: the list being built has no item list"));
        items->Append(VarType(r->id));
        r->list = open->id;
    } else {
        r->list = -4;
    }
    list_item_last = VarType(r->id);
    return r->id;
}

void list_item_add_action(const VarArgs& args) {
    if (args.Count() < 7) FatalError(QStringLiteral("list_item_add_action needs an item, name, script, active, value, icon and side"));
    obj_list_item* r = LiveOf<obj_list_item>(args[0].ToInt());
    if (!r) FatalError(QStringLiteral("list_item_add_action: %1 is no list row").arg(args[0].ToInt()));
    const VarType tip = args.Count() > 7 && !(args[7].type == VarType::TUndefined) ? args[7] : args[1];
    const VarType sprite = ArgOr(args, 8, VarType(int64_t(-4)));
    const VarType& side = args[6];
    int64_t& actions = side.type == VarType::TString && string(side).EqualCStr("right") ? r->actions_right : r->actions_left;
    if (actions == -4) actions = ds_list_create();
    List* list = DsFindList(VarType(actions));
    list->Append(VarType(string(args[1])));
    list->Append(args[3]);
    list->Append(args[4]);
    list->Append(VarType(args[5].ToInt()));
    list->Append(VarType(args[2].ToInt()));
    list->Append(tip);
    list->Append(VarType(sprite.ToInt()));
}

void list_destroy(const VarType& list) {
    obj_list* l = list.IsNumeric() ? LiveOf<obj_list>(list.ToInt()) : nullptr;
    if (l) Object::Destroy(l);
}

void list_event_destroy(ScriptScope scope) {
    obj_list& l = Self<obj_list>(scope, "list_event_destroy");
    if (List* items = DsFindList(VarType(l.item))) {
        for (int64_t i = 0; i < items->Size(); ++i)
            if (obj_list_item* r = LiveOf<obj_list_item>(items->Get(i).value.ToInt())) Object::Destroy(r);
        ds_list_destroy(l.item);
    }
}

void list_item_event_destroy(ScriptScope scope) {
    obj_list_item& r = Self<obj_list_item>(scope, "list_item_event_destroy");
    if (r.actions_left != -4) ds_list_destroy(r.actions_left);
    if (r.actions_right != -4) ds_list_destroy(r.actions_right);
    // A row's micro-animation is kept under its id as text; it is removed
    // at the micro-animations' next update.
    const VarType key = VarType(string(VarType(r.id)));
    if (microAnimations.nameMap >= 0 && ds_map_exists(microAnimations.nameMap, key))
        if (List* remove = &microani_remove_list ? DsFindList(VarType(microani_remove_list)) : nullptr)
            remove->Append(ds_map_find_value(microAnimations.nameMap, key));
}

void app_update_lists(ScriptScope scope) {
    if (list_item_script.IsNumeric() && list_item_script.ToInt() == -4) return;
    VarType call[2] = {list_item_script, list_item_value};
    script_execute(scope, VarArgs(call, call + (list_item_value.type == VarType::TUndefined ? 1 : 2)));
    list_item_script = list_item_value = list_item_context = VarType(int64_t(-4));
}

ZB_SCRIPT(list_new);
ZB_SCRIPT(list_init_start);
ZB_SCRIPT(list_item_add);
ZB_SCRIPT(list_item_add_action);
ZB_SCRIPT(list_destroy);
ZB_SCRIPT(list_event_destroy);
ZB_SCRIPT(list_item_event_destroy);
ZB_SCRIPT(app_update_lists);

}  // namespace CppProject
