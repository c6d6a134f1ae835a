// The open-file dialogs of the program's commands, each with its own caption,
// starting folder and file filter.
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// One existing file: the filter text's pairs, the suggested name, the
// starting folder and the caption as texts; "" when cancelled.
StringType file_dialog_open(const VarType& filter, const VarType& name, const VarType& folder, const VarType& caption) {
    return get_open_filename_ext(string(filter), string(name), string(folder), string(caption));
}
ZB_SCRIPT(file_dialog_open);

// A language file from the language folder; "" when cancelled.
StringType file_dialog_open_language() {
    const QString filter = string(TextOf(VarType("filedialogopenlanguage"))).ToQString() +
                           QStringLiteral(" (*.zblanguage;*.txt)|*.zblanguage;*.txt");
    return get_open_filename_ext(StringType::FromQString(filter), StringType(),
                                 StringType::FromQString(ProgramFolder() + QStringLiteral("Data/Languages/")),
                                 string(TextOf(VarType("filedialogopenlanguagecaption"))));
}
ZB_SCRIPT(file_dialog_open_language);

}  // namespace CppProject
