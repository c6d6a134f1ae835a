// missing_file: the message for a file the program cannot run without.
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// Logs "Missing file" with the path and tells the user; false, so that the
// caller can return it as its own failure.
bool missing_file(const StringType& path) {
    CallScriptNamed("log", {VarType("Missing file"), VarType(path)}, "missing_file");
    show_message(StringType::FromQString(
        QStringLiteral("The file ") + path.ToQString() +
        QStringLiteral(" could not be found. If you are running from an archive, extract all the files and try "
                       "again. If problems persist, re-install the program.")));
    return false;
}

ZB_SCRIPT(missing_file);

}  // namespace CppProject
