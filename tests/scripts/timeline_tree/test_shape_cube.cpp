// Cube timelines: dimensions with the keyframe adds, the edit conversion,
// the own mesh and its cache, and the cut-hole matrix.
#include "tree_fixture.h"

#include "runtime/core/matrix_scripts.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {
namespace {

constexpr int64_t SizeX = 338, TopScaleY = 342;

class ShapeCube : public TreeTest {
  protected:
    void SetUp() override {
        TreeTest::SetUp();
        temp = new obj_template();
        temp->shape_size = VarType(VecType(16, 16, 16));
        temp->shape_top_scale = VarType(VecType(1, 1));
        temp->shape_top_offset = VarType(VecType(0, 0));
        temp->shape_vbuffer = VarType(int64_t(777));
        cube = Timeline();
        cube->type = VarType(int64_t(8));
        cube->temp = VarType(temp->id);
        for (int64_t s = 338; s <= 344; ++s) cube->value[s] = VarType(0.0);
    }
    void TearDown() override {
        tl_edit = -4;
        TreeTest::TearDown();
    }
    double SizeXNow() { return tl_shape_cube_values(VarType(cube->id)).Get(0).Vec()->v[0]; }
    obj_template* temp = nullptr;
    obj_timeline* cube = nullptr;
};

TEST_F(ShapeCube, AddsClampAndEditsConvertToWhatIsStored) {
    cube->value[SizeX] = VarType(-20.0);
    cube->value[TopScaleY] = VarType(-2.0);
    const ArrType v = tl_shape_cube_values(VarType(cube->id));
    EXPECT_DOUBLE_EQ(v.Get(0).Vec()->v[0], 0.1);
    EXPECT_DOUBLE_EQ(v.Get(1).Vec()->v[1], 0);

    tl_edit = cube->id;
    struct Case {
        double amount;
        bool relative;
        double stored, expected;
    } cases[] = {{10, false, 0, -6}, {0, false, 0, -15.9}, {-5, true, -15.9, 0}, {4, true, -6, 4}};
    for (const Case& c : cases) {
        cube->value[SizeX] = VarType(c.stored);
        EXPECT_NEAR(tl_shape_cube_add_value(SizeX, c.amount, c.relative), c.expected, 1e-9)
            << c.amount << (c.relative ? " relative" : " absolute");
    }
    tl_edit = -4;
    EXPECT_EQ(tl_shape_cube_add_value(SizeX, 10, false), 10) << "no edited timeline: unchanged";
}

TEST_F(ShapeCube, TheOwnMeshIsMadeWhenNeededCachedByKeyAndFreed) {
    EXPECT_EQ(tl_shape_cube_vbuffer(ScriptScope(cube, -4)), VarType(int64_t(777))) << "the template's buffer";
    EXPECT_EQ(Calls("vbuffer_create_cube_taper"), 0);

    cube->value[SizeX] = VarType(2.0);
    const VarType own = tl_shape_cube_vbuffer(ScriptScope(cube, -4));
    EXPECT_EQ(Calls("vbuffer_create_cube_taper"), 1);
    cube->value[SizeX] = VarType(2.00000001);
    EXPECT_EQ(tl_shape_cube_vbuffer(ScriptScope(cube, -4)), own) << "a change within the tolerance reuses it";
    temp->shape_tex_hmirror = VarType(true);
    tl_shape_cube_vbuffer(ScriptScope(cube, -4));
    EXPECT_EQ(Calls("vbuffer_create_cube_taper"), 2) << "a texture setting of the template rebuilds";
    EXPECT_EQ(theApp->shape_cube_builds, 2);

    cube->value[SizeX] = VarType(0.0);
    EXPECT_EQ(tl_shape_cube_vbuffer(ScriptScope(cube, -4)), VarType(int64_t(777)));
    EXPECT_EQ(cube->cube_vbuffer, VarType(int64_t(-4))) << "no longer needed: freed";

    cube->cut_hole = VarType(true);
    EXPECT_TRUE(tl_shape_cube_own(VarType(cube->id))) << "a hole needs its own inverted mesh";
    temp->shape_invert = VarType(true);
    EXPECT_FALSE(tl_shape_cube_own(VarType(cube->id))) << "unless the template is inverted already";
}

TEST_F(ShapeCube, TheCutHoleMatrixCarriesTheBoxOntoTheUnitCube) {
    cube->matrix_render = matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1);
    const VarType m = tl_cut_hole_matrix(VarType(cube->id));
    ASSERT_EQ(m.type, VarType::TArray);
    for (int i = 0; i < 16; ++i) {
        const double expected = i == 15 ? 1 : (i % 5 == 0 ? 0.125 : 0);
        EXPECT_NEAR(m.Arr()->Get(i).ToReal(), expected, 1e-12) << "element " << i;
    }
    cube->value[SizeX] = VarType(-15.998);  // 0.002 wide: a half extent of exactly 0.001
    EXPECT_EQ(tl_cut_hole_matrix(VarType(cube->id)).type, VarType::TArray);
    cube->value[SizeX] = VarType(-20.0);    // clamped to 0.1, still fine
    EXPECT_EQ(tl_cut_hole_matrix(VarType(cube->id)).type, VarType::TArray);
    cube->matrix_render = VarType(int64_t(0));
    EXPECT_EQ(tl_cut_hole_matrix(VarType(cube->id)), VarType(int64_t(-4))) << "no render matrix";
}

}  // namespace
}  // namespace CppProject
