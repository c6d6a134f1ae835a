// Sprite and shader rows as registered assets, and the creation of the table.
#include "project/tables/table_assets.h"

#include "runtime/app/log.h"
#include "runtime/core/script.h"

#include <QMap>

namespace CppProject {

TableSprite::TableSprite(const SpriteRow& r)
    : Asset(AssetKind::Sprite, r.index, QString::fromLatin1(r.name)), row(r) {}

void TableSprite::DrawMissing() {
    if (warned) return;
    warned = true;
    LogWarningAt(QStringLiteral("Sprite picture missing: ") + QString::fromLatin1(row.name),
                 "CppProject::TableSprite::DrawMissing", __LINE__);
}

TableShader::TableShader(const ShaderRow& r)
    : Asset(AssetKind::Shader, r.index, QString::fromLatin1(r.name)), row(r) {}

bool CreateAssetTable() {
    static bool created = false;
    if (created) return false;
    created = true;
    const AssetTableRows rows = AssetTableData();
    // The registry owns the assets for the whole run.
    for (int64_t i = 0; i < rows.spriteCount; ++i) new TableSprite(rows.sprites[i]);
    for (int64_t i = 0; i < rows.shaderCount; ++i) new TableShader(rows.shaders[i]);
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
