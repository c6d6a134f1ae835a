// Fuzzes the JSON reader on arbitrary bytes, then the repair pass: whatever
// the repair gives back must load, and every collection made is freed again.
#include "runtime/log/log.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/map.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QByteArray>
#include <QThread>
#include <cstdint>
#include <cstdlib>

using namespace CppProject;

namespace {

void Setup() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    // Parse errors are logged; a folder that does not exist drops the lines.
    LogSetFolder(QStringLiteral("/nonexistent/zb-fuzz-log"));
}

void LoadAndFree(const QByteArray& bytes, bool mustLoad) {
    const int64_t id = JsonLoadFromUtf8(bytes, VarType());
    if (id < 0) {
        if (mustLoad) std::abort();  // the repair promised a document that parses
        return;
    }
    delete DsFindMap(VarType(id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int64_t listsBefore = Asset::LiveCount(AssetKind::List);
    const int64_t mapsBefore = Asset::LiveCount(AssetKind::Map);
    LoadAndFree(bytes, false);
    const QByteArray fixed = JsonRepairUtf8(bytes);
    if (!fixed.isEmpty()) LoadAndFree(fixed, true);
    if (Asset::LiveCount(AssetKind::List) != listsBefore || Asset::LiveCount(AssetKind::Map) != mapsBefore) std::abort();
    return 0;
}
