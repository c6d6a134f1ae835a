// Minecraft version names (releases, weekly snapshots, pre-releases, free
// names) turned into integer keys and ordered, newest greatest.
#pragma once

#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace CppProject {

// The key of a version name, compared element by element with missing
// elements read as 0: "25w36b" gives [21, 99, 36], "1.20.4" [20, 4],
// "26.1-pre-1" [26, 1, -999], a name without digits [-1000].
using McVersionKey = std::vector<int32_t>;
McVersionKey mc_version_key(const QString& name);

// -1 when a is older than b, 1 when newer, 0 only for the same text; equal
// keys fall back to a case-sensitive text comparison, so the order is total.
int mc_version_order(const QString& a, const QString& b);

// The script form: both values taken as texts.
double mc_version_compare(const VarType& a, const VarType& b);

}  // namespace CppProject
