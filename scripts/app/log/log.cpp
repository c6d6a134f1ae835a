// log: one line of the program's log made of a text and further values;
// debug: a trace point that writes nothing and hands back its last value.
#include "scripts/app/log/app_log.h"

#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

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

ZB_SCRIPT(log);
ZB_SCRIPT(debug);

}  // namespace CppProject
