// The creation of the asset table (sprites, shaders, scripts) and lookups of
// its rows.
#include "project/tables/table_assets.h"

#include "runtime/core/script.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/sprite.h"

#include <QMap>
#include <QPoint>
#include <algorithm>

namespace CppProject {

namespace {

// Rows are in index order: a binary search finds one, gaps find nothing.
template <typename Row>
const Row* RowAt(const Row* rows, int64_t count, int64_t index) {
    const Row* end = rows + count;
    const Row* found = std::lower_bound(rows, end, index, [](const Row& r, int64_t i) { return r.index < i; });
    return found != end && found->index == index ? found : nullptr;
}

}  // namespace

const SpriteRow* SpriteRowAt(int64_t index) {
    const AssetTableRows rows = AssetTableData();
    return RowAt(rows.sprites, rows.spriteCount, index);
}

const ShaderRow* ShaderRowAt(int64_t index) {
    const AssetTableRows rows = AssetTableData();
    return RowAt(rows.shaders, rows.shaderCount, index);
}

bool CreateAssetTable() {
    static bool created = false;
    if (created) return false;
    created = true;
    const AssetTableRows rows = AssetTableData();
    // The registry owns the assets for the whole run. A sprite whose frame
    // pictures are not embedded keeps empty frames that draw nothing; a
    // shader without sources logs that and stays without programs.
    for (int64_t i = 0; i < rows.spriteCount; ++i) {
        const SpriteRow& r = rows.sprites[i];
        new Sprite(QString::fromLatin1(r.name), r.index, r.frames, QPoint(r.originX, r.originY));
    }
    for (int64_t i = 0; i < rows.shaderCount; ++i) {
        const ShaderRow& r = rows.shaders[i];
        new Shader(QString::fromLatin1(r.name), r.index);
    }
    for (int64_t i = 0; i < rows.scriptCount; ++i) {
        const ScriptRow& row = rows.scripts[i];
        ScriptCallable callable = row.bound ? *row.bound : ScriptCallable{};
        callable.name = row.name;
        new Script(QString::fromLatin1(row.name), row.index, callable);
    }
    return true;
}

QList<AssetTableAreaCount> AssetTableBoundPerArea() {
    const AssetTableRows rows = AssetTableData();
    QMap<QString, int64_t> counts;
    for (int64_t a = 0; a < rows.areaCount; ++a) counts.insert(QString::fromUtf8(rows.areas[a]), 0);
    for (int64_t i = 0; i < rows.scriptCount; ++i)
        if (rows.scripts[i].area >= 0) ++counts[QString::fromUtf8(rows.areas[rows.scripts[i].area])];
    QList<AssetTableAreaCount> out;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) out.append({it.key(), it.value()});
    return out;
}

}  // namespace CppProject
