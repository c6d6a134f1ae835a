// Element arrays: faces and vertices to script arrays, and script arrays or
// arguments to lists of doubles, with the runtime's lenient conversions.
#include "tests/natives/mesh_scripts/mesh_scripts_fixtures.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace MeshScriptTest;

TEST(MeshArrays, FacesAndVerticesBecomeArraysOfReals) {
    MeshFace triangle;
    triangle.verts = {4, 0, 7};
    const ArrType corners = FaceVertsToArray(triangle);
    ASSERT_EQ(corners.length, 3);
    EXPECT_EQ(corners.data[0].type, VarType::TReal);
    EXPECT_EQ(Doubles(corners), (std::vector<double>{4, 0, 7}));
    MeshVert v;
    v.SetPos({1.5, -2, 0.25});
    EXPECT_EQ(Doubles(VertexToArray(v)), (std::vector<double>{1.5, -2, 0.25}));
}

TEST(MeshArrays, ArraysAndArgumentsBecomeDoubles) {
    ArrType mixed;
    mixed.Push(VarType(int64_t(3)));
    mixed.Push(VarType(2.5));
    mixed.Push(VarType(true));
    mixed.Push(VarType());
    mixed.Push(VarType(Str("not a number")));  // 0, with the runtime's conversion warning
    EXPECT_EQ(ArrayToReals(mixed), (std::vector<double>{3, 2.5, 1, 0, 0}));
    EXPECT_TRUE(ArrayToReals(ArrType()).empty());

    ArrType held = Arr({7, 8});
    VarType args[] = {VarType(1.0), VarType(held), VarType()};
    args[2].MakeArrRef(&held);
    const VarArgs list(args, args + 3);
    EXPECT_TRUE(ArgToReals(list, 0).empty());  // a number is no array
    EXPECT_EQ(ArgToReals(list, 1), (std::vector<double>{7, 8}));
    EXPECT_EQ(ArgToReals(list, 2), (std::vector<double>{7, 8}));  // held by reference
    EXPECT_TRUE(ArgToReals(list, 3).empty());  // past the last argument
}

}  // namespace
}  // namespace CppProject
