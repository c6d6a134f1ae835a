// The animation of a block texture from the ".mcmeta" file beside it.
#include "scripts/minecraft/content/content.h"

#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>
#include <vector>

namespace CppProject {

ArrType mc_texture_animation(const StringType& path) {
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly)) return ArrType();
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject() || !doc.object().value(QStringLiteral("animation")).isObject()) return ArrType();
    const QJsonObject a = doc.object().value(QStringLiteral("animation")).toObject();
    const bool interpolate = a.value(QStringLiteral("interpolate")).toBool(false);
    int frametime = a.value(QStringLiteral("frametime")).toInt(1);
    if (frametime < 2) frametime = 1;

    std::vector<std::pair<int, int>> frames;  // (row, ticks)
    bool ownTimes = false;
    for (const QJsonValue& f : a.value(QStringLiteral("frames")).toArray()) {
        if (f.isObject()) {
            int time = f.toObject().value(QStringLiteral("time")).toInt(frametime);
            if (time < 2) time = 1;
            const int index = std::max(0, f.toObject().value(QStringLiteral("index")).toInt(0));
            frames.emplace_back(index, time);
            if (time != frametime) ownTimes = true;
        } else if (f.isDouble()) {
            frames.emplace_back(std::max(0, f.toInt(0)), frametime);
        }
    }

    // Own frame times unroll into one entry per tick; a pack's time of
    // 2e9 must not make 2e9 entries, so the unrolled list is capped.
    ArrType rows;
    bool capped = false;
    for (const auto& [row, time] : frames) {
        const int64_t repeat = ownTimes ? time : 1;
        for (int64_t n = 0; n < repeat; ++n) {
            if (rows.length >= McTextureAnimationMaxTicks) {
                capped = true;
                break;
            }
            rows.Push(VarType(double(row)));
        }
        if (capped) break;
    }
    if (capped)
        LogWarning(QStringLiteral("Texture animation of %1 cut to %2 ticks").arg(path.ToQString()).arg(McTextureAnimationMaxTicks));

    ArrType result;
    result.Push(VarType(interpolate));
    result.Push(VarType(double(ownTimes ? 1 : frametime)));
    result.Push(VarType(rows));
    return result;
}

ZB_SCRIPT(mc_texture_animation);

}  // namespace CppProject
