// Opening a link or a folder with the system's own handler.
#include "runtime/app/run_program.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"

namespace CppProject {

// Logs "Open URL" with the link, then hands it to the system (a web address
// to the browser, a folder to the file browser, a mail link to the mailer).
void open_url(const VarType& link) {
    VarType line[] = {VarType("Open URL"), link};
    log(VarArgs(line, line + 2));
    lib_open_url(link.ToStr());
}

ZB_SCRIPT(open_url);

}  // namespace CppProject
