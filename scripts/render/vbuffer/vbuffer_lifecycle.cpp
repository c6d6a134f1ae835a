// The lifecycle of a scripted vertex buffer: started empty and made the one
// being built, completed once, tested, drawn any number of times, destroyed.
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/render/vbuffer/vbuffer.h"

namespace CppProject {

namespace {

constexpr int64_t WorldSlot = 2;
constexpr int64_t TriangleList = 4;

void Submit(int64_t buffer) { vertex_submit(buffer, TriangleList, -1); }

}  // namespace

int64_t vbuffer_start() {
    const int64_t id = vertex_create_buffer();
    vbuffer_current = VarType(id);
    return id;
}

// With an argument, that buffer is completed and returned; the buffer being
// built stays the one it was.
VarType vbuffer_done(VarArgs args) {
    const VarType buffer = args.Count() > 0 ? args[0] : vbuffer_current;
    vertex_end(buffer.ToInt());
    return vbuffer_generate_tangents(buffer);
}

VarType vbuffer_generate_tangents(const VarType& buffer) { return buffer; }

void vbuffer_destroy(int64_t buffer) { vertex_delete_buffer(buffer); }

bool vbuffer_is_empty(int64_t buffer) { return vertex_get_count(buffer) == 0; }

bool vbuffer_render(VarArgs args) {
    const VarType& buffer = args[0];
    if (buffer.IsPlainNumber() && buffer.PlainNumber() == -4) return false;
    if (args.Count() <= 1) {
        Submit(buffer.ToInt());
        return false;
    }
    VecType position, rotation(0, 0, 0), scale(1, 1, 1);
    args[1].ToVec(position);
    if (args.Count() >= 3) args[2].ToVec(rotation);
    if (args.Count() >= 4) args[3].ToVec(scale);
    const MatrixType saved(matrix_get(WorldSlot));
    matrix_set(WorldSlot, MatrixType(matrix_create(position, rotation, scale)));
    Submit(buffer.ToInt());
    matrix_set(WorldSlot, saved);
    return false;
}

void vbuffer_render_matrix(int64_t buffer, MatrixType matrix) {
    matrix_set(WorldSlot, std::move(matrix));
    Submit(buffer);
    matrix_world_reset();
}

ZB_SCRIPT(vbuffer_start);
ZB_SCRIPT(vbuffer_done);
ZB_SCRIPT(vbuffer_generate_tangents);
ZB_SCRIPT(vbuffer_destroy);
ZB_SCRIPT(vbuffer_is_empty);
ZB_SCRIPT(vbuffer_render);
ZB_SCRIPT(vbuffer_render_matrix);

}  // namespace CppProject
