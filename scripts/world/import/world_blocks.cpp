// world_import_blocks_refresh and world_test_mem_mb.
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QString>

namespace CppProject {

// Rebuilds the world importer's block tables from the asset set once they
// exist. The importer, which builds them at its first import, is not part
// of the program yet: no table exists, so there is nothing to rebuild.
void world_import_blocks_refresh() {}

// The process's private memory in MB: the private clean and dirty pages of
// /proc/self/smaps_rollup; 0 when it can't be read.
double world_test_mem_mb() {
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    double kb = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kb += line.mid(14).trimmed().split(' ').value(0).toDouble();
    return kb / 1024.0;
}

ZB_SCRIPT(world_import_blocks_refresh);
ZB_SCRIPT(world_test_mem_mb);

}  // namespace CppProject
