// error: reports an error to the user in a native message box with the
// error sound; logged in self-test runs, handed to the job in the encoder.
#include "scripts/ui/popups/question.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/encoder.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"

#include <QProcessEnvironment>

namespace CppProject {

int64_t error(const VarType& id) {
    const char* const caller = "error";
    if (encoder_mode_get()) {
        if (AppInstance) CallScriptNamed("encoder_error_set", {TextOf(id)}, caller);
        return -4;
    }
    if (!QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_PHYSICS_TEST")).isEmpty()) {
        VarType line[2] = {VarType("Error"), id};
        log(VarArgs(line, line + 2));
        return -4;
    }
    window_set_caption(TextOf(VarType(StringType::FromQString(id.ToStr().ToQString() + QStringLiteral("caption")))).ToStr());
    CallScriptNamed("play_audio_from_files",
                    {VarType(StringType::FromQString(ProgramFolder() + QStringLiteral("Data/Audio/error.ogg"))), VarType(1.0)},
                    caller);
    show_message(TextOf(id).ToStr());
    window_set_caption(StringType());
    return -4;
}
ZB_SCRIPT(error);

}  // namespace CppProject
