// The remote loading-screen pictures: once per run the list is fetched, the
// folder is brought in line with it, and the missing pictures are downloaded
// one at a time, each kept only when its SHA-256 matches the list's.
#include "scripts/app/splash/splash.h"

#include "project/objects/app_instance.h"
#include "runtime/app/http.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/files/file_ops.h"
#include "scripts/app/lib/file_lib.h"
#include "scripts/app/log/app_log.h"
#include "scripts/app/update/update.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace CppProject {

namespace {

constexpr int64_t MaxListed = 50;

StringType Str(const QString& text) { return StringType::FromQString(text); }

void Log2(const char* text, const VarType& value) {
    VarType line[] = {VarType(text), value};
    log(VarArgs(line, line + 2));
}

bool Received(int64_t status) { return status == 0 && HttpStatusOk(); }

}  // namespace

void splash_remote_startup() {
    app& a = AppFor("splash_remote_startup");
    a.splash_remote_folder = Str(temporary_directory.ToQString() + QStringLiteral("Splashes/"));
    a.splash_remote_url = StringType();
    a.splash_remote_list_request = -4;
    a.splash_remote_image_request = -4;
    a.splash_remote_queue = ArrType();
    a.splash_remote_queue_pos = 0;
    a.splash_remote_file = VarType(StringType());
    a.splash_remote_sha256 = VarType(StringType());
}

void splash_remote_check(const VarType& url) {
    app& a = AppFor("splash_remote_check");
    if (a.splash_remote_list_request != -4 || a.splash_remote_image_request != -4 || !update_url_safe(url)) return;
    a.splash_remote_url = url.ToStr();
    a.splash_remote_list_request = http_get(a.splash_remote_url);
}

bool splash_remote_read(const VarType& text) {
    app& a = AppFor("splash_remote_read");
    const int64_t doc = json_decode(text.ToStr());
    if (!ds_exists(VarType(doc), 1)) {
        if (ds_exists(VarType(doc), 2)) ds_list_destroy(doc);
        return false;
    }
    List* splashes = DsFindList(DsFindMap(VarType(doc))->FindCStr("splashes"));
    if (!splashes) {
        ds_map_destroy(doc);
        return false;
    }
    const QString folder = a.splash_remote_folder.ToQString();
    QDir().mkpath(folder);
    QSet<QString> listed;
    ArrType queue;
    for (int64_t i = 0; i < std::min<int64_t>(splashes->Size(), MaxListed); ++i) {
        Map* entry = DsFindMap((*splashes)[i].value);
        if (!entry) continue;
        const VarType file = entry->FindCStr("file");
        const VarType hashValue = entry->FindCStr("sha256");
        const QString hash = hashValue.type == VarType::TString ? hashValue.ToStr().ToQString().toLower() : QString();
        if (!splash_remote_name_ok(file) || hash.size() != 64) continue;
        const QString name = file.ToStr().ToQString();
        if (listed.contains(name)) continue;
        listed.insert(name);
        const StringType path = Str(folder + name);
        if (lib_file_exists(path) > 0) {
            if (file_sha256(path).ToQString() == hash) continue;
            lib_file_delete(path);
        }
        queue.Push(VarType(Str(name)));
        queue.Push(VarType(Str(hash)));
    }
    ds_map_destroy(doc);
    for (const QString& path : FileFind(folder, QStringLiteral(".png;.part")))
        if (path.endsWith(QLatin1String(".part")) || !listed.contains(path.mid(folder.size())))
            lib_file_delete(Str(path));
    a.splash_remote_queue = queue;
    a.splash_remote_queue_pos = 0;
    file_write_string(Str(folder + QStringLiteral("splashes.json")), text.ToStr());
    VarType line[] = {VarType("Loading screen images listed"), VarType(int64_t(queue.length / 2)), VarType("to download")};
    log(VarArgs(line, line + 3));
    return true;
}

void splash_remote_next() {
    app& a = AppFor("splash_remote_next");
    const VarType queue(a.splash_remote_queue);
    if (a.splash_remote_queue_pos + 1 >= a.splash_remote_queue.length) {
        a.splash_remote_file = VarType(StringType());
        return;
    }
    a.splash_remote_file = ArrayElement(queue, a.splash_remote_queue_pos);
    a.splash_remote_sha256 = ArrayElement(queue, a.splash_remote_queue_pos + 1);
    a.splash_remote_queue_pos += 2;
    const QString url = a.splash_remote_url.ToQString();
    const QString name = a.splash_remote_file.ToStr().ToQString();
    a.splash_remote_image_request =
        http_get_file(Str(url.left(url.lastIndexOf(QLatin1Char('/')) + 1) + name + QStringLiteral(".bin")),
                      Str(a.splash_remote_folder.ToQString() + name + QStringLiteral(".part")));
}

bool splash_remote_http_event() {
    app& a = AppFor("splash_remote_http_event");
    const VarType id = HttpEventValue("id");
    if (!id.IsNumeric()) return false;
    const int64_t request = id.ToInt();
    const int64_t status = HttpEventValue("status").ToInt();
    if (a.splash_remote_list_request != -4 && request == a.splash_remote_list_request) {
        if (status == 1) return true;
        a.splash_remote_list_request = -4;
        const VarType result = HttpEventValue("result");
        if (Received(status) && result.type == VarType::TString && splash_remote_read(result))
            splash_remote_next();
        else
            Log2("Could not read the loading screen images", VarType(a.splash_remote_url));
        return true;
    }
    if (a.splash_remote_image_request == -4 || request != a.splash_remote_image_request) return false;
    if (status == 1) return true;
    a.splash_remote_image_request = -4;
    const QString base = a.splash_remote_folder.ToQString() + a.splash_remote_file.ToStr().ToQString();
    const StringType part = Str(base + QStringLiteral(".part"));
    const bool ok = Received(status) && lib_file_exists(part) > 0 && a.splash_remote_sha256.type == VarType::TString &&
                    file_sha256(part).ToQString() == a.splash_remote_sha256.ToStr().ToQString();
    if (ok) {
        lib_file_rename(part, Str(base));
        Log2("Loading screen image downloaded", a.splash_remote_file);
    } else {
        Log2("Could not download the loading screen image", a.splash_remote_file);
        lib_file_delete(part);
    }
    splash_remote_next();
    return true;
}

ZB_SCRIPT(splash_remote_startup);
ZB_SCRIPT(splash_remote_check);
ZB_SCRIPT(splash_remote_read);
ZB_SCRIPT(splash_remote_next);
ZB_SCRIPT(splash_remote_http_event);

}  // namespace CppProject
