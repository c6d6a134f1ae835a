// Prints how many script rows of the asset table are bound to a built
// function, per area (source folder), and how many are not built yet.
#include "project/tables/asset_table.h"

#include <cstdio>

int main() {
    using namespace CppProject;
    const AssetTableRows rows = AssetTableData();
    int64_t bound = 0;
    for (int64_t i = 0; i < rows.scriptCount; ++i) bound += rows.scripts[i].bound ? 1 : 0;
    std::printf("%-40s %8s\n", "area", "bound");
    for (const AssetTableAreaCount& area : AssetTableBoundPerArea())
        std::printf("%-40s %8lld\n", area.area.toUtf8().constData(), static_cast<long long>(area.bound));
    std::printf("%-40s %8lld\n", "(not built yet)", static_cast<long long>(rows.scriptCount - bound));
    std::printf("%-40s %8lld\n", "script rows", static_cast<long long>(rows.scriptCount));
    return 0;
}
