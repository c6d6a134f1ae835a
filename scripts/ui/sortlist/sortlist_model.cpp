// The sortable list's model: its create event, columns, items, the text of
// each column kind, and the rebuild of the shown order.
#include "scripts/ui/sortlist/sortlist.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/minecraft/common/mc_assets_state.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_sortlist_event_create;

namespace {

const bool eventsBound =
    (ObjectEvents::Bind(QStringLiteral("sortlist_event_create"), zb_script_callable_sortlist_event_create), true);

obj_sortlist& ListOf(const VarType& id) {
    return *static_cast<obj_sortlist*>(
        Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_sortlist::TypeNumber, true)));
}

template <class T>
T* InstanceOf(const VarType& id) {
    return static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber, true)));
}

List& ListData(int64_t id) { return *DsFindList(VarType(id)); }

QString NoLineBreaks(const VarType& text) {
    QString s = string(text).ToQString();
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\r'));
    return s;
}

VarType Text(const QString& id) {
    VarType arg(StringType::FromQString(id));
    return text_get(VarArgs(&arg, &arg + 1));
}

Object* ObjectOf(const VarType& id, int64_t type) {
    return static_cast<Object*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, type, true)));
}

obj_minecraft_assets& AssetSet() {
    return *static_cast<obj_minecraft_assets*>(ObjectOf(VarType(minecraft_assets), obj_minecraft_assets::TypeNumber));
}

VarType MapValue(int64_t map, const VarType& key) { return ds_map_find_value(map, key); }

VarType AssetName(const char* kind, const VarType& name) {
    return CallScriptNamed("minecraft_asset_get_name", {VarType(kind), name}, "CppProject::sortlist_column_get");
}

// "type" + the type name at a template's or resource's type index.
VarType TypeText(int64_t typeList, const VarType& typeIndex) {
    return Text(QStringLiteral("type") + string(ds_list_find_value(typeList, typeIndex.ToInt())).ToQString());
}

bool IsModelKind(const QString& kind) {
    return kind == QLatin1String("charname") || kind == QLatin1String("spblockname") ||
           kind == QLatin1String("bodypartmodelname");
}

// A block or model list's search: the item's state names and state values,
// then its shown name.
bool AssetMatches(bool model, const VarType& item, const QString& s) {
    obj_minecraft_assets& set = AssetSet();
    const VarType found = MapValue(model ? set.model_name_map : set.block_name_map, item);
    auto contains = [&](const VarType& text) { return string(text).ToQString().toLower().contains(s); };
    if (found.type != VarType::TUndefined && found.ToInt() > 0) {
        Object* o = ObjectOf(found, model ? obj_model::TypeNumber : obj_block::TypeNumber);
        const VarType states = model ? static_cast<obj_model*>(o)->default_state : static_cast<obj_block*>(o)->default_state;
        const int64_t stateMap = model ? static_cast<obj_model*>(o)->state_map : static_cast<obj_block*>(o)->state_map;
        const int64_t count = states.type == VarType::TArray ? states.Arr()->length : 0;
        for (int64_t i = 0; i < count; i += 2) {
            const VarType name = ArrayElement(states, i);
            if (contains(Text((model ? QStringLiteral("modelstate") : QStringLiteral("blockstate")) + string(name).ToQString())))
                return true;
            const VarType stateId = MapValue(stateMap, name);
            if (stateId.type == VarType::TUndefined || stateId.ToInt() <= 0) continue;
            VarType values;
            int64_t valueCount = 0;
            if (model) {
                auto* st = static_cast<obj_model_state*>(ObjectOf(stateId, obj_model_state::TypeNumber));
                values = st->value_name;
                valueCount = int64_t(st->value_amount);
            } else {
                auto* st = static_cast<obj_block_state*>(ObjectOf(stateId, obj_block_state::TypeNumber));
                values = st->value_name;
                valueCount = int64_t(st->value_amount);
            }
            for (int64_t v = 0; v < valueCount; ++v)
                if (contains(AssetName(model ? "modelstatevalue" : "blockstatevalue", ArrayElement(values, v))))
                    return true;
        }
    }
    return contains(AssetName(model ? "model" : "block", item));
}

}  // namespace

void sortlist_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_sortlist::TypeNumber)
        FatalError(QStringLiteral("sortlist_event_create runs on a sortable list"));
    obj_sortlist& l = *static_cast<obj_sortlist*>(scope.self);
    l.list = ds_list_create();
    l.display_list = ds_list_create();
    l.column_count = 0;
    l.column_names = ArrType();
    l.column_names.Push(VarType(""));
    l.column_spare = ArrType();
    l.column_spare.Push(VarType(0.0));
    l.column_widths = ArrType();
    l.sort_column = -4;
    l.sort_descending = false;
    l.sort_aux = 0;  // not searching
    l.tbx_search = CallScriptNamed("new_textbox", {VarType(int64_t(1)), VarType(int64_t(0)), VarType("")},
                                   "CppProject::sortlist_event_create")
                       .ToInt();
    l.scroll = (new obj_scrollbar())->id;
    l.script = VarType(int64_t(-4));
    l.click_select = false;
    l.filters = ds_list_create();
}

void sortlist_column_add(const VarType& list, const VarType& name, double pos) {
    obj_sortlist& l = ListOf(list);
    l.column_names[l.column_count] = VarType(string(name));
    l.column_spare[l.column_count] = VarType(pos);
    l.column_widths[l.column_count] = VarType(int64_t(0));
    ++l.column_count;
}

void sortlist_add(const VarType& list, const VarType& value, int64_t index) {
    obj_sortlist& l = ListOf(list);
    if (index >= 0) {
        ds_list_insert(l.list, index, value);
        ds_list_insert(l.display_list, index, value);
    } else {
        ListData(l.list).Append(value);
        ListData(l.display_list).Append(value);
    }
}

VarType sortlist_remove(const VarType& list, const VarType& valueIn) {
    obj_sortlist& l = ListOf(list);
    const VarType value(valueIn.ToInt());
    const int64_t i = ds_list_find_index(l.list, value);
    if (i < 0) return VarType(int64_t(-4));
    ds_list_delete(l.list, i);
    const int64_t shown = ds_list_find_index(l.display_list, value);
    if (shown >= 0) ds_list_delete(l.display_list, shown);
    const int64_t size = ds_list_size(l.list);
    if (size == 0) return VarType(int64_t(-4));
    return ds_list_find_value(l.list, std::min(i, size - 1));
}

void sortlist_clear(const VarType& list) {
    obj_sortlist& l = ListOf(list);
    ds_list_clear(l.list);
    ds_list_clear(l.display_list);
    l.sort_aux = 0;  // not searching
    l.sort_column = -4;
}

VarType sortlist_column_get(const VarType& list, const VarType& value, int64_t column) {
    obj_sortlist& l = ListOf(list);
    if (column < 0 || column >= l.column_count) return VarType();
    const QString kind = string(l.column_names.Get(column)).ToQString();

    if (kind == QLatin1String("libname")) return VarType(StringType::FromQString(NoLineBreaks(InstanceOf<obj_template>(value)->name)));
    if (kind == QLatin1String("libinstances")) return VarType(InstanceOf<obj_template>(value)->count);
    if (kind == QLatin1String("resname")) return VarType(StringType::FromQString(NoLineBreaks(InstanceOf<obj_resource>(value)->display_name)));
    if (kind == QLatin1String("rescount")) return VarType(InstanceOf<obj_resource>(value)->count);
    if (kind == QLatin1String("resfilename"))
        return VarType(StringType::FromQString(NoLineBreaks(InstanceOf<obj_resource>(value)->filename)));
    if (kind == QLatin1String("particleeditortypename"))
        return VarType(StringType::FromQString(NoLineBreaks(InstanceOf<obj_particle_type>(value)->name)));
    if (kind == QLatin1String("particleeditortypekind")) {
        const VarType source = InstanceOf<obj_particle_type>(value)->temp;
        if (source == VarType(int64_t(-5))) return Text(QStringLiteral("particleeditortypespritesheet"));
        if (source == VarType(int64_t(-6))) return Text(QStringLiteral("particleeditortypetemplate"));
        return VarType(StringType::FromQString(NoLineBreaks(InstanceOf<obj_template>(source)->name)));
    }
    if (kind == QLatin1String("particleeditortyperate"))
        return VarType(string(VarType(std::floor(InstanceOf<obj_particle_type>(value)->spawn_rate.ToReal() * 100))) +
                       StringType::FromCStr("%"));
    if (kind == QLatin1String("particlepresetname")) {
        QString name = filename_name(string(value)).ToQString();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) name.truncate(dot);
        for (const QString& id : {QStringLiteral("particle") + name, QStringLiteral("particle") + name.toLower()})
            if (text_exists(VarType(StringType::FromQString(id)))) return Text(id);
        return VarType(StringType::FromQString(name));
    }
    if (kind == QLatin1String("libtype")) return TypeText(temp_type_list, InstanceOf<obj_template>(value)->type);
    if (kind == QLatin1String("restype")) return TypeText(res_type_list, InstanceOf<obj_resource>(value)->type);
    if (IsModelKind(kind)) {
        const VarType model = MapValue(AssetSet().model_name_map, value);
        if (model.type == VarType::TUndefined || model.ToInt() <= 0) return VarType(int64_t(0));
        return AssetName("model", static_cast<obj_model*>(ObjectOf(model, obj_model::TypeNumber))->name);
    }
    if (kind == QLatin1String("blockname")) {
        const VarType block = MapValue(AssetSet().block_name_map, value);
        return AssetName("block", static_cast<obj_block*>(ObjectOf(block, obj_block::TypeNumber))->name);
    }
    if (kind == QLatin1String("blockfilter")) {
        const VarType block = ds_list_find_value(AssetSet().block_list, value.ToInt());
        return AssetName("block", static_cast<obj_block*>(ObjectOf(block, obj_block::TypeNumber))->name);
    }
    return VarType();
}

void sortlist_update(const VarType& listId) {
    obj_sortlist& l = ListOf(listId);
    List& items = ListData(l.list);
    List& shown = ListData(l.display_list);
    shown.Clear();
    const int64_t n = items.Size();
    if (l.sort_column == -4) {
        for (int64_t i = 0; i < n; ++i) shown.Append(items.Get(i).value);
    } else {
        // Keys once per item; a stable sort keeps equal keys in item order
        // in both directions (UTF-16 code unit order, so "10" before "9").
        std::vector<QString> keys(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            keys[size_t(i)] = string(sortlist_column_get(listId, items.Get(i).value, l.sort_column)).ToQString().toLower();
        std::vector<int64_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        if (l.sort_descending)
            std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) { return keys[size_t(b)] < keys[size_t(a)]; });
        else
            std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
        for (int64_t i : order) shown.Append(items.Get(i).value);
    }

    auto* search = static_cast<obj_textbox*>(
        Asset::Find(l.tbx_search, AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
    const QString s = string(search->text).ToQString().toLower();
    if (l.sort_aux > 0 && !s.isEmpty()) {  // searching
        const QString kind0 = string(l.column_names.Get(0)).ToQString();
        const bool modelList = IsModelKind(kind0);
        const bool assetList = modelList || kind0 == QLatin1String("blockname");
        QVector<DsEntry> kept;
        for (const DsEntry& e : shown.entries) {
            bool match = false;
            if (assetList) {
                // Block and model lists also match their states' names and values.
                match = AssetMatches(modelList, e.value, s);
            } else {
                for (int64_t c = 0; c < l.column_count && !match; ++c)
                    match = string(sortlist_column_get(listId, e.value, c)).ToQString().toLower().contains(s);
            }
            if (match) kept.append(e);
        }
        if (l.sort_column == -4 && assetList) {
            // Relevance: the items whose shown name contains the search first.
            QVector<DsEntry> first, rest;
            for (const DsEntry& e : kept)
                (string(sortlist_column_get(listId, e.value, 0)).ToQString().toLower().contains(s) ? first : rest)
                    .append(e);
            kept = first + rest;
        }
        shown.entries = kept;
    }

    if (!ds_list_empty(l.filters)) {
        const QString kind0 = string(l.column_names.Get(0)).ToQString();
        if (kind0 == QLatin1String("libname") || kind0 == QLatin1String("resname")) {
            const bool library = kind0 == QLatin1String("libname");
            QVector<DsEntry> kept;
            for (const DsEntry& e : shown.entries) {
                const VarType typeIndex =
                    library ? InstanceOf<obj_template>(e.value)->type : InstanceOf<obj_resource>(e.value)->type;
                const VarType typeName = ds_list_find_value(library ? temp_type_list : res_type_list, typeIndex.ToInt());
                if (ds_list_find_index(l.filters, typeName) >= 0) kept.append(e);
            }
            shown.entries = kept;
        }
    }
}

void sortlist_header_clicked(obj_sortlist& l, int64_t column) {
    if (l.sort_column == column) {
        if (l.sort_descending) {
            l.sort_column = -4;
            l.sort_descending = false;
        } else {
            l.sort_descending = true;
        }
    } else {
        l.sort_column = column;
    }
    sortlist_update(VarType(l.id));
}

ZB_SCRIPT(sortlist_event_create);
ZB_SCRIPT(sortlist_column_add);
ZB_SCRIPT(sortlist_add, -1);
ZB_SCRIPT(sortlist_remove);
ZB_SCRIPT(sortlist_clear);
ZB_SCRIPT(sortlist_column_get);
ZB_SCRIPT(sortlist_update);

}  // namespace CppProject
