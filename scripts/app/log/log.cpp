// log: one line of the program's log made of a text and further values;
// debug: a trace point that writes nothing and hands back its last value.
#include "scripts/app/log/app_log.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

#include <vector>

namespace CppProject {

StringType LogLine(const VarArgs& args) {
    QString line = string(args[0]).ToQString();
    for (int64_t i = 1; i < args.Count(); ++i) {
        line += i == 1 ? QStringLiteral(": ") : QStringLiteral(", ");
        line += string(args[i]).ToQString();
    }
    return StringType::FromQString(line);
}

double log(const VarArgs& args) {
    log_message(LogLine(args));
    return 1;
}

VarType debug(const VarArgs& args) { return args.Count() > 0 ? args[args.Count() - 1] : VarType(); }

// The start time of the last debug_timer_start, in milliseconds.
int64_t debug_timer = 0;

namespace {

void Debug(std::initializer_list<VarType> values) {
    std::vector<VarType> list(values);
    debug(VarArgs(list.data(), list.data() + list.size()));
}

}  // namespace

void debug_ds_list(const VarType& list) {
    const int64_t id = list.ToInt();
    const int64_t size = ds_exists(list, 2) ? ds_list_size(id) : 0;
    Debug({VarType("Elements"), VarType(size)});
    for (int64_t i = 0; i < size; ++i)
        Debug({VarType(StringType::FromQString(QStringLiteral("    ") + string(ds_list_find_value(id, i)).ToQString()))});
}

void debug_ds_map(const VarType& map) {
    if (!ds_exists(map, 1)) return Debug({VarType("Elements"), VarType(int64_t(0))});
    const int64_t id = map.ToInt();
    const int64_t keys = ds_list_create();
    for (VarType key = ds_map_find_first(id); key.type != VarType::TUndefined; key = ds_map_find_next(id, key))
        ds_list_insert(keys, ds_list_size(keys), key);
    ds_list_sort(keys, true);
    Debug({VarType("Elements"), VarType(ds_list_size(keys))});
    for (int64_t i = 0; i < ds_list_size(keys); ++i) {
        const VarType key = ds_list_find_value(keys, i);
        Debug({VarType(StringType::FromQString(QStringLiteral("   ") + string(key).ToQString() + QStringLiteral(" => ") +
                                               string(ds_map_find_value(id, key)).ToQString()))});
    }
    ds_list_destroy(keys);
}

void debug_timer_start() { debug_timer = current_time(); }

void debug_timer_stop(const VarType& name) {
    Debug({name, VarType(StringType::FromQString(string(VarType(current_time() - debug_timer)).ToQString() +
                                                 QStringLiteral(" msec")))});
}

ZB_SCRIPT(log);
ZB_SCRIPT(debug);
ZB_SCRIPT(debug_ds_list);
ZB_SCRIPT(debug_ds_map);
ZB_SCRIPT(debug_timer_start);
ZB_SCRIPT(debug_timer_stop);

}  // namespace CppProject
