// The recent-projects list: its entries, the file "recent.zbdata", project
// keys and the known-projects list, adding the open project, and the sorted
// and filtered display list.
#include "scripts/app/recent/recent.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/builtins/date_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/json/json_writer.h"
#include "scripts/app/step/app_step.h"
#include "scripts/render/textures/textures.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_recent_event_create;
extern "C" const ScriptCallable zb_script_callable_recent_event_destroy;

namespace {

constexpr int64_t KnownLimit = 2000;
constexpr int64_t LoadedUnpinnedLimit = 108;

List& ListOf(const VarType& id, const char* what) {
    List* list = DsFindList(id);
    if (!list) FatalError(QStringLiteral("%1: the list does not exist (app_startup_recent has not run)").arg(QLatin1String(what)));
    return *list;
}

void BindEvents() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("recent_event_create"), zb_script_callable_recent_event_create);
        ObjectEvents::Bind(QStringLiteral("recent_event_destroy"), zb_script_callable_recent_event_destroy);
        return true;
    }();
    (void)bound;
}

QString RecentFilePath() { return user_directory_get().ToQString() + QStringLiteral("recent.zbdata"); }

// A picture of the project's own "thumbnail.png", or -4.
VarType ThumbnailOf(const VarType& filename) {
    const StringType path =
        StringType::FromQString(filename_path(filename.ToStr()).ToQString() + QStringLiteral("thumbnail.png"));
    if (!file_exists(path)) return VarType(int64_t(-4));
    return VarType(texture_create(path));
}

void FreeThumbnail(obj_recent& entry) {
    if (entry.thumbnail.IsNumeric() && entry.thumbnail.ToReal() != -4)
        CallScriptNamed("texture_free", {entry.thumbnail}, "CppProject::recent");
    entry.thumbnail = VarType(int64_t(-4));
}

// The reading rules of an entry's keys.
VarType ReadText(Map& object, const char* key) {
    const VarType v = object.FindCStr(key);
    return v.type == VarType::TString ? v : VarType(StringType());
}

VarType ReadNumber(Map& object, const char* key, const VarType& otherwise) {
    const VarType k(StringType::FromQString(QString::fromLatin1(key)));
    if (!object.Exists(k)) return otherwise;
    const DsEntry& e = object.GetEntryRef(k);
    if (e.marker != DsMarker::Plain) return otherwise;
    if (e.value.type == VarType::TString) return e.value.Str()->EqualCStr("null") ? VarType(int64_t(-4)) : otherwise;
    if (e.value.IsNumeric()) return e.value;
    return otherwise;
}

bool CountsAsPinned(const VarType& pinned) { return pinned.IsNumeric() && pinned.ToReal() > 0; }

// The entry's key under the sort mode.
VarType SortKey(const app& a, const obj_recent& entry) {
    const double mode = a.recent_sort.IsNumeric() ? a.recent_sort.ToReal() : -1;
    return (mode == 0 || mode == 1) ? entry.last_opened : entry.name;
}

}  // namespace

obj_recent* RecentEntry(const VarType& id) { return LiveInstance<obj_recent>(id); }

obj_recent* NewRecentEntry() {
    BindEvents();
    return new obj_recent();
}

StringType recent_path_key(const VarType& path) {
    QString key = path.ToStr().ToQString().replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    while (key.contains(QStringLiteral("//"))) key.replace(QStringLiteral("//"), QStringLiteral("/"));
    return StringType::FromQString(key);
}

void recent_known_add(const VarType& path) {
    app& a = AppFor("recent_known_add");
    List& known = ListOf(a.recent_known_list, "recent_known_add");
    const VarType key(recent_path_key(path));
    for (const DsEntry& e : known.entries)
        if (e.value == key) return;
    known.Append(key);
    if (known.Size() > KnownLimit) known.entries.removeFirst();
}

void recent_destroy() {
    for (obj_recent* entry : LiveInstances<obj_recent>()) {
        FreeThumbnail(*entry);
        Object::Destroy(entry);
    }
}

void recent_event_create(ScriptScope scope) {
    if (auto* entry = dynamic_cast<obj_recent*>(scope.self)) entry->removed = false;
}

void recent_event_destroy(ScriptScope scope) {
    if (!AppInstance || !scope.self) return;
    if (List* list = DsFindList(VarType(AppInstance->recent_list))) {
        const int64_t at = ds_list_find_index(AppInstance->recent_list, VarType(scope.self->id));
        if (at >= 0) list->entries.remove(int(at));
    }
}

void recent_load(bool skipThumbnails) {
    app& a = AppFor("recent_load");
    const QString path = RecentFilePath();
    if (!QFileInfo(path).isFile()) return;
    const int64_t root = json_load(StringType::FromQString(path), VarType());
    if (root < 0) {
        // A file not even the repair can read is kept beside the new one,
        // so the next save does not overwrite what may still be rescued.
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::copy(path, aside);
        StepLog({VarType(ZB_LIT("Recent list damaged, kept aside as")), VarType(StringType::FromQString(aside))},
                "CppProject::recent_load");
        recent_destroy();
        ListOf(VarType(a.recent_list), "recent_load").Clear();
        recent_update();
        return;
    }
    Map* document = DsFindMap(VarType(root));
    recent_destroy();
    List& recent = ListOf(VarType(a.recent_list), "recent_load");
    recent.Clear();

    const VarType listKey(ZB_LIT("list")), knownKey(ZB_LIT("known"));
    List* elements = nullptr;
    if (document->Exists(listKey)) {
        const DsEntry& e = document->GetEntryRef(listKey);
        if (e.MarksList()) elements = DsFindList(e.value);
    }
    int64_t made = 0;
    for (int64_t i = 0; elements && i < elements->Size(); ++i) {
        const DsEntry& e = elements->Get(i);
        if (e.marker != DsMarker::NestedMap) continue;
        Map* object = DsFindMap(e.value);
        if (!object) continue;
        const VarType pinned = ReadNumber(*object, "pinned", VarType(false));
        if (made >= LoadedUnpinnedLimit && !CountsAsPinned(pinned)) continue;
        obj_recent* entry = NewRecentEntry();
        entry->name = ReadText(*object, "name");
        entry->author = ReadText(*object, "author");
        entry->description = ReadText(*object, "description");
        entry->filename = ReadText(*object, "filename");
        entry->last_opened = ReadNumber(*object, "last_opened", VarType(int64_t(-1)));
        entry->pinned = pinned;
        entry->thumbnail = skipThumbnails ? VarType(int64_t(-4)) : ThumbnailOf(entry->filename);
        recent.Append(VarType(entry->id));
        ++made;
    }

    List& known = ListOf(a.recent_known_list, "recent_load");
    known.Clear();
    List* knownArray = nullptr;
    if (document->Exists(knownKey)) {
        const DsEntry& e = document->GetEntryRef(knownKey);
        if (e.MarksList()) knownArray = DsFindList(e.value);
    }
    a.recent_known_loaded = VarType(int64_t(knownArray ? 1 : 0));
    for (int64_t i = 0; knownArray && i < knownArray->Size(); ++i) {
        const DsEntry& e = knownArray->Get(i);
        if (e.marker == DsMarker::Plain && e.value.type == VarType::TString) known.Append(e.value);
    }
    ds_map_destroy(root);
    for (const DsEntry& e : std::vector<DsEntry>(recent.entries.begin(), recent.entries.end()))
        if (obj_recent* entry = RecentEntry(e.value)) recent_known_add(entry->filename);
    recent_update();
}

void recent_save() {
    app& a = AppFor("recent_save");
    StepLog({VarType(ZB_LIT("Updating recent list"))}, "CppProject::recent_save");
    json_save_start(VarType(StringType::FromQString(RecentFilePath())));
    json_save_object_start(VarArgs());
    VarType listName(ZB_LIT("list"));
    json_save_array_start(VarArgs(&listName, &listName + 1));
    for (const DsEntry& e : ListOf(VarType(a.recent_list), "recent_save").entries) {
        obj_recent* entry = RecentEntry(e.value);
        if (!entry) continue;
        json_save_object_start(VarArgs());
        json_save_var(VarType(ZB_LIT("name")), VarType(entry->name.ToStr()));
        json_save_var(VarType(ZB_LIT("author")), VarType(entry->author.ToStr()));
        json_save_var(VarType(ZB_LIT("description")), VarType(entry->description.ToStr()));
        json_save_var(VarType(ZB_LIT("thumbnail")), entry->thumbnail);
        json_save_var(VarType(ZB_LIT("filename")), VarType(entry->filename.ToStr()));
        json_save_var(VarType(ZB_LIT("last_opened")), entry->last_opened);
        json_save_var_bool(VarType(ZB_LIT("pinned")), entry->pinned);
        json_save_object_done();
    }
    json_save_array_done();
    VarType knownName(ZB_LIT("known"));
    json_save_array_start(VarArgs(&knownName, &knownName + 1));
    for (const DsEntry& e : ListOf(a.recent_known_list, "recent_save").entries) json_save_array_value(e.value);
    json_save_array_done();
    json_save_object_done();
    json_save_done(VarType(false));
    CallScriptNamed("debug", {VarType(ZB_LIT("Saved recent list"))}, "CppProject::recent_save");
}

void recent_update_sort(const VarType& listId) {
    app& a = AppFor("recent_update_sort");
    List& list = ListOf(listId, "recent_update_sort");
    const double mode = a.recent_sort.IsNumeric() ? a.recent_sort.ToReal() : -1;
    std::vector<std::pair<VarType, VarType>> remaining;  // (key, id) in list order
    const int64_t keys = ds_list_create();
    for (const DsEntry& e : list.entries) {
        obj_recent* entry = RecentEntry(e.value);
        const VarType key = entry ? SortKey(a, *entry) : VarType();
        remaining.push_back({key, e.value});
        DsFindList(VarType(keys))->Append(key);
    }
    ds_list_sort(keys, mode == 1 || mode == 2);
    std::vector<VarType> sorted;
    for (const DsEntry& k : DsFindList(VarType(keys))->entries) {
        for (auto it = remaining.begin(); it != remaining.end(); ++it)
            if (it->first == k.value) {
                sorted.push_back(it->second);
                remaining.erase(it);
                break;
            }
    }
    ds_list_destroy(keys);
    list.Clear();
    for (const VarType& id : sorted) list.Append(id);
}

void recent_update() {
    app& a = AppFor("recent_update");
    List& recent = ListOf(VarType(a.recent_list), "recent_update");
    const std::vector<DsEntry> work(recent.entries.begin(), recent.entries.end());
    const VarType search(recent_search_text());
    const int64_t pinned = ds_list_create(), others = ds_list_create();
    for (const DsEntry& e : work) {
        obj_recent* entry = RecentEntry(e.value);
        if (entry && entry->removed) {
            recent_known_add(entry->filename);
            const int64_t at = ds_list_find_index(a.recent_list, e.value);
            if (at >= 0) recent.entries.remove(int(at));
            FreeThumbnail(*entry);
            Object::Destroy(entry);
        } else if (recent_search_match(e.value, search)) {
            DsFindList(VarType(CountsAsPinned(entry->pinned) ? pinned : others))->Append(e.value);
        }
    }
    List& display = ListOf(a.recent_list_display, "recent_update");
    display.Clear();
    recent_update_sort(VarType(pinned));
    recent_update_sort(VarType(others));
    for (int64_t group : {pinned, others})
        for (const DsEntry& e : DsFindList(VarType(group))->entries) display.Append(e.value);
    a.recent_display_count = VarType(double(display.Size()));
    ds_list_destroy(pinned);
    ds_list_destroy(others);
}

void recent_add() {
    app& a = AppFor("recent_add");
    const char* caller = "CppProject::recent_add";
    view_unchanged_frames = -2;
    recent_load(!a.current_screen.EqualCStr("startup"));
    const VarType key(recent_path_key(a.project_file));
    recent_known_add(a.project_file);

    List& recent = ListOf(VarType(a.recent_list), "recent_add");
    obj_recent* entry = nullptr;
    VarType pinned(false);
    for (int64_t i = 0; i < recent.Size(); ++i) {
        obj_recent* e = RecentEntry(recent.Get(i).value);
        if (!e || !(VarType(recent_path_key(e->filename)) == key)) continue;
        entry = e;
        pinned = e->pinned;
        recent.entries.remove(int(i));
        FreeThumbnail(*e);
        break;
    }

    const StringType thumbnail = StringType::FromQString(a.project_folder.ToQString() + QStringLiteral("/thumbnail.png"));
    const bool exists = file_exists(thumbnail);
    if (a.project_custom_thumbnail > 0) {
        if (a.project_thumbnail_state == 2 && sprite_exists(a.project_thumbnail))
            CallScriptNamed("sprite_save_lib", {VarType(a.project_thumbnail), VarType(int64_t(0)), VarType(thumbnail)}, caller);
        else if (!exists)
            CallScriptNamed("sprite_save_lib",
                            {VarType(Asset::IndexByName(QStringLiteral("spr_missing_thumbnail"))),
                             VarType(int64_t(0)), VarType(thumbnail)},
                            caller);
    } else if (a.project_thumbnail_state == 2 || !exists) {
        const VarType surface = RunScript("render_start", {VarType(int64_t(-4)), VarType(int64_t(-4)), a.recent_thumbnail_width,
                                                          a.recent_thumbnail_height},
                                          caller);
        RunScript("render_low", {}, caller);
        const VarType done = RunScript("render_done", {}, caller);
        const VarType made = done.IsNumeric() ? done : surface;
        CallScriptNamed("surface_save_lib", {made, VarType(thumbnail)}, caller);
        surface_free(made.ToInt());
    }
    if (a.project_thumbnail != -4) CallScriptNamed("texture_free", {VarType(a.project_thumbnail)}, caller);
    a.project_thumbnail = texture_create(thumbnail);
    a.project_thumbnail_state = 0;

    if (!entry) {
        entry = NewRecentEntry();
        pinned = VarType(false);
    }
    entry->name = a.project_name;
    entry->author = a.project_author;
    entry->description = a.project_description;
    // The entry's own picture: the project's texture is freed when the
    // project is reloaded or closed, which would leave the list drawing a
    // freed texture.
    entry->thumbnail = file_exists(thumbnail) ? VarType(texture_create(thumbnail)) : VarType(int64_t(-4));
    entry->filename = a.project_file;
    entry->last_opened = VarType(date_current_datetime());
    entry->pinned = pinned;
    ds_list_insert(a.recent_list, 0, VarType(entry->id));
    recent_update();
    recent_save();
}

ZB_SCRIPT(recent_path_key);
ZB_SCRIPT(recent_known_add);
ZB_SCRIPT(recent_destroy);
ZB_SCRIPT(recent_event_create);
ZB_SCRIPT(recent_event_destroy);
ZB_SCRIPT(recent_load, false);
ZB_SCRIPT(recent_save);
ZB_SCRIPT(recent_update_sort);
ZB_SCRIPT(recent_update);
ZB_SCRIPT(recent_add);

}  // namespace CppProject
