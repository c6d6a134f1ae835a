// The grid of block vertex buffers an owner (resource, template or timeline)
// keeps: 3 depth classes x 13 colour kinds, made, finished and freed here.
#include "scripts/block/load/block_load.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/render/vbuffer/vbuffer.h"

namespace CppProject {

using namespace McKit;

namespace {

constexpr int64_t DepthClasses = 3, ColourKinds = 13;

Object& Owner(const ScriptScope& scope, const char* script) {
    if (!scope.self) FatalError(QStringLiteral("%1 runs on the owner of a block vertex buffer grid").arg(QLatin1String(script)));
    return *scope.self;
}

// The owner's grid, or nothing (-4, or the Undefined of a new timeline).
bool HasGrid(const VarType& grid) { return grid.type == VarType::TArray; }

void DestroyGrid(const VarType& grid) {
    for (int64_t i = 0; i < DepthClasses; ++i)
        for (int64_t j = 0; j < ColourKinds; ++j) {
            const VarType id = grid.Value(i).Value(j);
            if (id.IsPlainNumber() && id.ToReal() >= 0) vbuffer_destroy(id.ToInt());
        }
}

}  // namespace

void block_vbuffer_start(ScriptScope scope) {
    Object& owner = Owner(scope, "block_vbuffer_start");
    auto* builder = InstanceOf<obj_builder>(VarType(scenery_builder));
    if (!builder) FatalError(QStringLiteral("block_vbuffer_start: the scenery builder does not exist"));
    const VarType old = MemberGet(owner, "block_vbuffer");
    if (HasGrid(old)) DestroyGrid(old);
    ArrType grid;
    for (int64_t i = 0; i < DepthClasses; ++i) {
        ArrType row;
        for (int64_t j = 0; j < ColourKinds; ++j) {
            const int64_t id = vbuffer_start();
            vertex_buffer_set_save_data(id, true);
            row.Push(VarType(id));
        }
        grid.Push(VarType(row));
    }
    MemberSet(owner, "block_vbuffer", VarType(grid));
    builder->vbuffer_current = grid;
}

void block_vbuffer_done(ScriptScope scope) {
    Object& owner = Owner(scope, "block_vbuffer_done");
    VarType grid = MemberGet(owner, "block_vbuffer");
    if (!HasGrid(grid)) FatalError(QStringLiteral("block_vbuffer_done: no grid was started"));
    for (int64_t i = 0; i < DepthClasses; ++i)
        for (int64_t j = 0; j < ColourKinds; ++j) {
            const VarType id = grid.Value(i).Value(j);
            vertex_end(id.ToInt());
            grid[i][j] = vbuffer_generate_tangents(id);
        }
    MemberSet(owner, "block_vbuffer", grid);
}

void block_vbuffer_destroy(ScriptScope scope) {
    Object& owner = Owner(scope, "block_vbuffer_destroy");
    const VarType grid = MemberGet(owner, "block_vbuffer");
    if (!HasGrid(grid)) return;
    DestroyGrid(grid);
    // Freed once: a second destroy finds no grid.
    MemberSet(owner, "block_vbuffer", VarType(int64_t(-4)));
}

ZB_SCRIPT(block_vbuffer_start);
ZB_SCRIPT(block_vbuffer_done);
ZB_SCRIPT(block_vbuffer_destroy);

}  // namespace CppProject
