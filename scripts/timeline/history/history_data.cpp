// The recording entry of the undo history.
#include "scripts/timeline/history/history_data.h"

namespace CppProject {

int64_t history_data = -4;

}  // namespace CppProject
