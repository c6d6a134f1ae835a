// The sortable list's model: its create event, columns, items, the text of
// each column kind, and the rebuild of the shown order.
#include "scripts/ui/sortlist/sortlist.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/app/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/builtins/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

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

// The column kinds that read the loaded Minecraft asset set or the start-up's
// type lists, which this program does not hold yet: a list that shows them
// stops with a message naming what it lacks.
[[noreturn]] void NotBuilt(const char* script, const QString& kind) {
    FatalError(QStringLiteral("%1: the column \"%2\" reads the asset set or the type lists, which are not built yet")
                   .arg(QLatin1String(script), kind));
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
    if (kind == QLatin1String("libtype") || kind == QLatin1String("restype") || kind == QLatin1String("charname") ||
        kind == QLatin1String("spblockname") || kind == QLatin1String("bodypartmodelname") ||
        kind == QLatin1String("blockname") || kind == QLatin1String("blockfilter"))
        NotBuilt("sortlist_column_get", kind);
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
        const bool assetList = kind0 == QLatin1String("charname") || kind0 == QLatin1String("spblockname") ||
                               kind0 == QLatin1String("bodypartmodelname") || kind0 == QLatin1String("blockname");
        QVector<DsEntry> kept;
        for (const DsEntry& e : shown.entries) {
            bool match = false;
            if (assetList) {
                // Block and model lists also match their states' names and values.
                NotBuilt("sortlist_update", kind0);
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
            NotBuilt("sortlist_update", kind0);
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
