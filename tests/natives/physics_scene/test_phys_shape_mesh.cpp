// phys_shape_mesh: triangles gathered from vertex buffers under placements,
// swaying triangles left out unless every face is asked for.
#include "tests/graphics/gl_test_context.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/var_type.h"
#include "runtime/graphics/vertex_buffer.h"
#include "runtime/natives/physics/phys_core.h"

namespace CppProject {
int64_t phys_shape_mesh(const ArrType& buffers, const ArrType& allFaces, const ArrType& matrices);

namespace {

Vertex At(float x, float y, float z, bool sways) {
    return Vertex::Make(x, y, z, 0, 0, 1, 0xFFFFFF, 1, 0, 0, sways, false, 0, false);
}

class ShapeMeshTest : public Testing::GlTest {};

ArrType Arr(std::initializer_list<VarType> v) {
    ArrType a;
    for (const VarType& x : v) a.Push(x);
    return a;
}

TEST_F(ShapeMeshTest, GathersStillTrianglesUnderEveryPlacement) {
    VertexBuffer scenery;
    scenery.AddQuad(At(0, 0, 0, false), At(16, 0, 0, false), At(16, 16, 0, false), At(0, 16, 0, false));
    scenery.AddQuad(At(32, 0, 0, true), At(48, 0, 0, true), At(48, 16, 0, true), At(32, 16, 0, true));
    scenery.Complete();
    Matrix raised = Matrix::Identity();
    raised.m[14] = 100;
    ArrType placements = Arr({VarType(MatrixType(Matrix::Identity())), VarType(MatrixType(raised))});

    struct Case {
        const char* what;
        double allFaces;
        bool swayingHit;
    } cases[] = {{"still faces only", 0, false}, {"every face", 1, true}};
    for (const Case& c : cases) {
        int64_t shape = phys_shape_mesh(Arr({VarType(scenery.id), VarType(int64_t(987654))}), Arr({VarType(c.allFaces)}),
                                        placements);
        ASSERT_GT(shape, 0) << c.what;
        int64_t world = PhysCore::WorldCreate();
        PhysCore::BodyCreate(world, shape, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0, 0);
        PhysVec hit, normal;
        ASSERT_TRUE(PhysCore::WorldRaycast(world, {8, 8, 50}, {8, 8, -50}, hit, normal)) << c.what;
        EXPECT_NEAR(hit.z, 0, 1e-3);
        ASSERT_TRUE(PhysCore::WorldRaycast(world, {8, 8, 150}, {8, 8, 60}, hit, normal)) << c.what;
        EXPECT_NEAR(hit.z, 100, 1e-3);
        EXPECT_NEAR(normal.z, 1, 1e-5);
        EXPECT_EQ(PhysCore::WorldRaycast(world, {40, 8, 50}, {40, 8, -50}, hit, normal), c.swayingHit) << c.what;
        PhysCore::WorldDestroy(world);
        PhysCore::ShapeFree(shape);
    }
    // Nothing gathered: no shape.
    EXPECT_EQ(phys_shape_mesh(Arr({VarType(int64_t(987654))}), ArrType(), placements), 0);
    EXPECT_EQ(phys_shape_mesh(Arr({VarType(scenery.id)}), ArrType(), ArrType()), 0);
}

}  // namespace
}  // namespace CppProject
