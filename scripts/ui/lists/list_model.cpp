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
#include "scripts/ui/text/ui_text.h"

#include <QVector>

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

// Lower-cased text of a value (its `string` form).
QString Lower(const VarType& v) { return string(v).ToQString().toLower(); }

// A text setting counts as given unless it is the empty string; a value that
// is not a string counts as given.
bool Given(const VarType& v) { return !(v.type == VarType::TString && v.Str()->Length() == 0); }

// Width of the started runs of 6 entries of an action list: 20 for each.
int64_t ActionRunsWidth(int64_t actions) {
    const int64_t count = actions == -4 ? 0 : ds_list_size(actions);
    int64_t w = 0;
    for (int64_t run = 0; count > run; run += 6) w += 20;
    return w;
}

// Destroys the rows that keep() rejects, in order, and keeps the others in
// their order (one pass: a long list loses many rows to a search).
template <class Keep>
void DropRows(obj_list& l, Keep keep) {
    List* items = DsFindList(VarType(l.item));
    if (!items) return;
    QVector<int64_t> kept;
    kept.reserve(items->Size());
    bool dropped = false;
    for (int64_t i = 0; i < items->Size(); ++i) {
        obj_list_item* r = LiveOf<obj_list_item>(items->Get(i).value.ToInt());
        if (r && keep(*r)) {
            kept.append(r->id);
            continue;
        }
        dropped = true;
        if (r) Object::Destroy(r);
    }
    if (!dropped) return;
    items->Clear();
    for (int64_t id : kept) items->Append(VarType(id));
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

void menu_add_item(const VarType& value, const VarType& name, const VarType& tex, const VarType& icon,
                   const VarType& script) {
    VarType args[9] = {VarType(string_remove_newline(name)), value, VarType(StringType()), tex, icon,
                       VarType(int64_t(-4)), script, VarType(false), VarType(true)};
    list_item_add(VarArgs(args, args + 9));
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

void list_update_width(const VarType& list) {
    obj_list* l = list.IsNumeric() ? LiveOf<obj_list>(list.ToInt()) : nullptr;
    if (!l) FatalError(QStringLiteral("list_update_width: %1 is no list").arg(string(list).ToQString()));
    l->ticked = 0;
    const int64_t nameFont = AppInstance ? AppInstance->font_regular : -4;
    const int64_t hintFont = AppInstance ? AppInstance->font_regular_small : -4;
    int64_t left = 0, right = 0;
    const int64_t count = ds_list_size(l->item);
    for (int64_t i = 0; i < count; ++i) {
        obj_list_item* r = LiveOf<obj_list_item>(ds_list_find_value(l->item, i).ToInt());
        if (!r) continue;
        int64_t w = int64_t(r->indent + 4);
        if (r->thumbnail.ToReal() > 0) w += 24;
        w += ActionRunsWidth(r->actions_left);
        if (r->icon_left.ToReal() > 0) w += 28;
        w += string_width_font(r->name, nameFont) + 8;
        left = std::max(left, w);

        int64_t v = ActionRunsWidth(r->actions_right);
        if (r->icon_right > 0) v += 28;
        if (r->ticked.ToReal() > 0) {
            v += 28;
            l->ticked = 1;
        }
        if (Given(r->caption)) v += string_width_font(r->caption, hintFont) + 8;
        right = std::max(right, v);
    }
    l->width = VarType(double(left + right));
}

int64_t list_init_end() {
    obj_list* l = list_edit.IsNumeric() ? LiveOf<obj_list>(list_edit.ToInt()) : nullptr;
    if (!l) FatalError(QStringLiteral("list_init_end: no list is being built"));
    const app* a = AppInstance;
    QVector<obj_list_item*> rows;
    for (int64_t i = 0; i < ds_list_size(l->item); ++i)
        if (obj_list_item* r = LiveOf<obj_list_item>(ds_list_find_value(l->item, i).ToInt())) rows.append(r);

    // Rows whose name holds the priority text go first, each group keeping
    // its order; "normal" in a name reads as the priority replacement.
    if (a && Given(a->list_priority) && !rows.isEmpty()) {
        const QString p = Lower(a->list_priority);
        bool any = false;
        for (obj_list_item* r : rows) any = any || Lower(r->name).contains(p);
        if (any) {
            const QString replace = Lower(a->list_priority_replace);
            QVector<obj_list_item*> front, back;
            for (obj_list_item* r : rows)
                (QString(Lower(r->name)).replace(QLatin1String("normal"), replace).contains(p) ? front : back).append(r);
            ds_list_clear(l->item);
            List* items = DsFindList(VarType(l->item));
            for (obj_list_item* r : front) items->Append(VarType(r->id));
            for (obj_list_item* r : back) items->Append(VarType(r->id));
        }
    }
    if (a && Given(a->list_filter)) {
        const QString f = Lower(a->list_filter);
        DropRows(*l, [&](obj_list_item& r) { return Lower(r.name).contains(f); });
    }
    list_update_width(VarType(l->id));
    if (ds_list_size(l->item) > 0)
        if (obj_list_item* first = LiveOf<obj_list_item>(ds_list_find_value(l->item, 0).ToInt())) first->divider = false;
    list_edit = VarType(int64_t(-4));
    return l->id;
}

void list_value_filter(const VarType& list) {
    obj_list* l = list.IsNumeric() ? LiveOf<obj_list>(list.ToInt()) : nullptr;
    if (!l) return;
    const int64_t seen = ds_list_create();
    DropRows(*l, [&](obj_list_item& r) {
        if (ds_list_find_index(seen, r.value) >= 0) return false;
        DsFindList(VarType(seen))->Append(r.value);
        const bool command = r.value.IsNumeric() && r.value.ToReal() <= -10 && r.value.ToReal() >= -15 &&
                             r.value.ToReal() == double(r.value.ToInt());
        return r.script.IsNumeric() && r.script.ToInt() == -4 && !command;
    });
    ds_list_destroy(seen);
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
    // at the micro-animations' next update. Only a drawn row has one, and
    // drawing writes draw_x as a Real: a row never drawn (the long tail of a
    // scrolled or searched list) skips the lookup.
    if (r.draw_x.type == VarType::TInteger) return;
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
ZB_SCRIPT(menu_add_item, -4, -4, -4);
ZB_SCRIPT(list_update_width);
ZB_SCRIPT(list_init_end);
ZB_SCRIPT(list_value_filter);
ZB_SCRIPT(list_destroy);
ZB_SCRIPT(list_event_destroy);
ZB_SCRIPT(list_item_event_destroy);
ZB_SCRIPT(app_update_lists);

}  // namespace CppProject
