// The vertex-buffer tests' fixture.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/graphics/vertex_buffer.h"
#include "scripts/render/vbuffer/vbuffer.h"

// The binding of color_multiply's row. The frustum finds the script by name
// in the registry; only this row is registered, so the tests link no more
// than the scripts they run.
extern "C" const CppProject::ScriptCallable zb_script_callable_color_multiply;

namespace CppProject::Testing {

namespace {

constexpr int64_t ColorMultiplyRow = 1912;

}  // namespace

void VbufferTest::SetUp() {
    GlTest::SetUp();
    if (Asset::IndexByName(QStringLiteral("color_multiply")) < 0)
        new Script(QStringLiteral("color_multiply"), ColorMultiplyRow, zb_script_callable_color_multiply);
    vertex_format_startup();
}

void VbufferTest::TearDown() {
    for (int64_t id : made) vbuffer_destroy(id);
    vbuffer_current = VarType(int64_t(-4));
    GlTest::TearDown();
}

int64_t VbufferTest::Start() {
    made.push_back(vbuffer_start());
    return made.back();
}

std::vector<Vertex> VbufferTest::Corners(int64_t buffer) {
    std::vector<Vertex> out;
    auto* b = static_cast<VertexBuffer*>(Asset::FindOfKind(buffer, AssetKind::VertexBuffer));
    if (!b || !b->completed) return out;
    for (Mesh<Vertex>* m : b->meshes) {
        EXPECT_TRUE(m->ReadBack());
        for (int64_t i = 0; i < m->indexCount; i++) out.push_back(m->vertices.data[m->indices.data[i]]);
    }
    return out;
}

}  // namespace CppProject::Testing
