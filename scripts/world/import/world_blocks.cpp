// world_test_mem_mb.
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QString>

namespace CppProject {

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

ZB_SCRIPT(world_test_mem_mb);

}  // namespace CppProject
