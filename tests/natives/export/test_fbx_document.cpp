// FBX document tree: stable child references, deep copies, P entry layout.
#include "runtime/natives/export/fbx_document.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

std::vector<std::string> Strings(const FbxNode& n) {
    std::vector<std::string> out;
    for (const FbxProperty& p : n.properties)
        if (p.type == 'S') out.push_back(p.text);
    return out;
}

TEST(FbxDocument, ChildReferencesSurviveAppendingSiblings) {
    FbxNode root("Geometry");
    FbxNode& props = root.AddChild("Properties70");
    FbxNode& layer = root.AddChild("Layer");
    for (int i = 0; i < 1000; ++i) root.AddChild("Filler").AddInt(i);
    props.AddPInt("A", "int", "Integer", 5);
    layer.AddInt(0);
    ASSERT_EQ(root.children.size(), 1002u);
    EXPECT_EQ(&root.children[0], &props);
    EXPECT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[1].properties.at(0).intValue, 0);
    EXPECT_EQ(root.children[1001].properties.at(0).intValue, 999);
}

TEST(FbxDocument, CopyIsDeepAndKeepsOrder) {
    FbxNode a("Objects");
    a.AddChild("Model").AddLong(7).AddObjectName("Root", "Model").AddString("Null");
    a.AddChild("Geometry").AddDoubleArray({1.0, 2.0});
    FbxNode b = a;
    b.children[0].properties[0].intValue = 8;
    b.children[1].properties[0].doubles.push_back(3.0);
    EXPECT_EQ(a.children[0].properties[0].intValue, 7);
    EXPECT_EQ(a.children[1].properties[0].doubles.size(), 2u);
    ASSERT_EQ(b.children.size(), 2u);
    EXPECT_EQ(b.children[0].name, "Model");
    EXPECT_EQ(b.children[1].name, "Geometry");
    const FbxProperty& on = b.children[0].properties[1];
    EXPECT_TRUE(on.isObjectName);
    EXPECT_EQ(on.text, "Root");
    EXPECT_EQ(on.className, "Model");
}

TEST(FbxDocument, PEntriesWriteFourStringsThenValues) {
    FbxNode p70("Properties70");
    p70.AddPInt("UpAxis", "int", "Integer", 1)
        .AddPString("DefaultCamera", "KString", "", "Producer Perspective")
        .AddPDouble("Size", "double", "Number", "A", 0.05)
        .AddPVector("Lcl Translation", "Lcl Translation", "", "A", 1, 2, 3)
        .AddPTime("LocalStop", 46186158000LL);
    p70.AddP("SourceObject", "object", "", "");
    ASSERT_EQ(p70.children.size(), 6u);
    for (const FbxNode& c : p70.children) EXPECT_EQ(c.name, "P");

    EXPECT_EQ(Strings(p70.children[0]), (std::vector<std::string>{"UpAxis", "int", "Integer", ""}));
    EXPECT_EQ(p70.children[0].properties[4].type, 'I');
    EXPECT_EQ(Strings(p70.children[1]),
              (std::vector<std::string>{"DefaultCamera", "KString", "", "", "Producer Perspective"}));
    EXPECT_EQ(Strings(p70.children[2]), (std::vector<std::string>{"Size", "double", "Number", "A"}));
    EXPECT_EQ(p70.children[3].properties.size(), 7u);
    EXPECT_EQ(p70.children[3].properties[6].doubleValue, 3.0);
    EXPECT_EQ(Strings(p70.children[4]), (std::vector<std::string>{"LocalStop", "KTime", "Time", ""}));
    EXPECT_EQ(p70.children[4].properties[4].type, 'L');
    EXPECT_EQ(p70.children[4].properties[4].intValue, 46186158000LL);
    EXPECT_EQ(p70.children[5].properties.size(), 4u);
}

}  // namespace
}  // namespace CppProject
