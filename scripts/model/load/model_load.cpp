// model_load in its first form: the model file reader is not built yet, so
// every entry is refused with a log line naming it, and the asset load goes
// on without the model ("Could not load model").
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_kit.h"

namespace CppProject {

double model_load(const VarType& entry, const VarType& folder) {
    McKit::Log({VarType("Model not loaded, model files are not supported yet"), McKit::MapGet(entry, "name"), folder});
    return -4;
}

ZB_SCRIPT(model_load);

}  // namespace CppProject
