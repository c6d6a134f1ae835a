// The per-shader uniform index cache and render_uniform_index.
#include "runtime/builtins/uniform_cache.h"

#include "runtime/log/log.h"
#include "runtime/core/map.h"
#include "runtime/core/object.h"

#include <memory>

namespace CppProject {

namespace {

int64_t uniformMapMember = -1;

}  // namespace

int64_t UniformIndexCache::Lookup(int64_t shaderId, const StringType& name) {
    if (shaderId != lastShader_ || !last_) {
        lastShader_ = shaderId;
        last_ = &shaders_[shaderId];  // node-based: the vector stays where it is
    }
    std::vector<int32_t>& entries = *last_;
    const int64_t nameId = name.ResolvedId();
    if (nameId >= 0 && nameId < int64_t(entries.size()) && entries[size_t(nameId)] != -2)
        return entries[size_t(nameId)];

    auto* shader = static_cast<Object*>(Asset::Find(shaderId, AssetKey(AssetKind::Object, 0, true)));
    const int64_t mapId = *shader->GetIntRef(memberNameId_);
    const Map* map = static_cast<const Map*>(Asset::Find(mapId, AssetKey(AssetKind::Map, 0, true)));
    const VarType stored = map->Find(VarType(name));
    int64_t result = -1;
    if (stored.IsNumeric() && stored.ToReal() > -1) result = RealToInt(stored.ToReal());

    if (nameId >= 0) {
        if (nameId >= int64_t(entries.size())) entries.resize(size_t(nameId) + 64, -2);
        entries[size_t(nameId)] = int32_t(result);
    }
    return result;
}

VarType& RenderCurrentShader() {
    // Never destroyed: scripts may read it while the process exits.
    static auto* current = new VarType(int64_t(-1));
    return *current;
}

void SetUniformMapMemberId(int64_t nameId) { uniformMapMember = nameId; }

int64_t UniformMapMemberId() { return uniformMapMember; }

int64_t render_uniform_index(StringType name) {
    if (uniformMapMember < 0)
        FatalErrorAt(QStringLiteral("render_uniform_index: the shader objects' uniform map member is not registered"),
                     "CppProject::render_uniform_index", 60);
    static auto* cache = new UniformIndexCache(uniformMapMember);
    return cache->Lookup(RenderCurrentShader().ToInt(), name);
}

}  // namespace CppProject
