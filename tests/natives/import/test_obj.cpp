// OBJ reading and scene building: text rules, statements, faces and their
// validation, nodes, vertex sharing, normals, triangulation and scaling.
#include "runtime/natives/import/obj_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

using namespace CppProject;
using namespace CppProject::Import;

namespace {

struct ObjResult {
    bool ok = false;
    Scene scene;
    std::string error;
    ObjImportReport report;
};

ObjResult LoadText(const std::string& text, const std::string& path = "/nonexistent-objtest/model.obj",
                   ObjImportOptions options = ObjImportOptions())
{
    ObjResult r;
    r.ok = LoadObjBuffer(text.data(), text.size(), path, r.scene, r.error, options, &r.report);
    return r;
}

// Parses without building, for the statement-level rules.
struct Parsed {
    bool ok = false;
    ObjData data;
    Scene scene;
    std::string error;
};

Parsed ParseText(const std::string& text)
{
    Parsed p;
    ObjImportContext context;
    context.scene = &p.scene;
    context.report = &context.ownReport;
    context.options.loadMaterials = false;
    p.ok = ParseObj(context, text.data(), text.size(), p.data, p.error);
    return p;
}

bool HasNote(const Scene& scene, const std::string& text)
{
    for (const std::string& note : scene.notes)
        if (note == text)
            return true;
    return false;
}

const char* kCube =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

std::vector<double> RegularPolygon(int n)
{
    std::vector<double> points;
    for (int k = 0; k < n; ++k)
        points.insert(points.end(), {std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n), 0.0});
    return points;
}

double SignedArea2(const std::vector<double>& p, uint32_t a, uint32_t b, uint32_t c)
{
    return (p[b * 3] - p[a * 3]) * (p[c * 3 + 1] - p[a * 3 + 1]) - (p[b * 3 + 1] - p[a * 3 + 1]) * (p[c * 3] - p[a * 3]);
}

// The ear search as a plain rescan from the first corner after every cut,
// to hold the remembered ear states of the importer against.
std::vector<uint32_t> PlainEarClipping(const std::vector<double>& p)
{
    const size_t n = p.size() / 3;
    std::vector<double> R(n), S(n);
    double minR = 1e300, maxR = -1e300, minS = 1e300, maxS = -1e300;
    for (size_t k = 0; k < n; ++k) {
        R[k] = p[k * 3];
        S[k] = p[k * 3 + 1];
        minR = std::min(minR, R[k]), maxR = std::max(maxR, R[k]), minS = std::min(minS, S[k]), maxS = std::max(maxS, S[k]);
    }
    const double E = std::max(maxR - minR, maxS - minS), eps = 1e-12 * E * E;
    auto cross = [&](size_t a, size_t b, size_t q) { return (R[b] - R[a]) * (S[q] - S[a]) - (S[b] - S[a]) * (R[q] - R[a]); };
    std::vector<uint32_t> rem(n), out;
    for (size_t k = 0; k < n; ++k)
        rem[k] = uint32_t(k);
    while (rem.size() > 3) {
        const size_t m = rem.size();
        size_t ear = m;
        for (size_t j = 0; j < m && ear == m; ++j) {
            const uint32_t a = rem[(j + m - 1) % m], c = rem[j], b = rem[(j + 1) % m];
            if (!(cross(a, c, b) > eps))
                continue;
            bool blocked = false;
            for (uint32_t q : rem) {
                if (q == a || q == c || q == b)
                    continue;
                auto same = [&](uint32_t x) { return R[q] == R[x] && S[q] == S[x]; };
                if (same(a) || same(c) || same(b))
                    continue;
                if (cross(a, c, q) >= -eps && cross(c, b, q) >= -eps && cross(b, a, q) >= -eps)
                    blocked = true;
            }
            if (!blocked)
                ear = j;
        }
        if (ear == m) {
            for (size_t k = 1; k + 1 < m; ++k)
                out.insert(out.end(), {rem[0], rem[k], rem[k + 1]});
            return out;
        }
        out.insert(out.end(), {rem[(ear + m - 1) % m], rem[ear], rem[(ear + 1) % m]});
        rem.erase(rem.begin() + ptrdiff_t(ear));
    }
    out.insert(out.end(), {rem[0], rem[1], rem[2]});
    return out;
}

}  // namespace

TEST(ObjText, LinesWordsAndNumbers)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t pos = 0;
        std::string_view line;
        std::string scratch;
        while (ReadLogicalLine(text, pos, line, scratch))
            out.emplace_back(line);
        return out;
    };
    EXPECT_EQ(lines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(lines("a\n\rb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(lines("a b \\  \nc"), (std::vector<std::string>{"a b  c"}));
    EXPECT_EQ(lines("x \\"), (std::vector<std::string>{"x  "}));

    ObjWordList words;
    SplitWords(" \t\v\f ", words);
    EXPECT_TRUE(words.empty());

    const std::pair<const char*, bool> floats[] = {{"+2.5", true}, {"-0", true}, {"1e3", true}, {".5", true}, {"5.", true},
                                                   {"inf", true},  {"NaN", true}, {"2.5x", false}, {"++1", false},
                                                   {"0x10", false}, {"", false},  {"1e60", false}};
    for (const auto& [word, number] : floats) {
        float value = 0;
        EXPECT_EQ(ParseFloat(word, value), number) << word;
    }
    const std::pair<const char*, bool> integers[] = {{"-12", true}, {"+7", true}, {"9223372036854775808", false},
                                                     {"12a", false}, {"-", false}};
    for (const auto& [word, integer] : integers) {
        int64_t value = 0;
        EXPECT_EQ(ParseInteger(word, value), integer) << word;
    }
}

TEST(ObjReading, VertexColoursAndNumbers)
{
    Parsed p = ParseText(
        "v 1 2\n"
        "v 0 0 0 255 128 0\n"
        "v 0 0 0 0.5 0.5 0.5 0.25\n"
        "v 0 0 0 2 -1 0\n"
        "v 1 x 3\n"
        "v 1 2 3 # note\n"
        "vt 0.5\n");
    ASSERT_TRUE(p.ok) << p.error;
    const auto& c = p.data.colors;
    ASSERT_EQ(c.size(), 6u * 4);
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(c[4], 1.0f);
    EXPECT_NEAR(c[5], 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c[6], 0.0f);
    EXPECT_FLOAT_EQ(c[7], 1.0f);
    EXPECT_EQ(std::vector<float>(c.begin() + 8, c.begin() + 12), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_NEAR(c[12], 0.00784f, 1e-5);
    EXPECT_EQ(c[13], 0.0f);
    EXPECT_EQ(p.data.hasColor, (std::vector<uint8_t>{0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(std::vector<float>(p.data.positions.begin(), p.data.positions.begin() + 3), (std::vector<float>{1, 2, 0}));
    EXPECT_EQ(p.data.positions[13], 0.0f);
    EXPECT_EQ(p.data.uvs, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_TRUE(HasNote(p.scene, "3 numbers of the file can't be read and are taken as 0."));

    // A colour on the very first vertex starts the list there.
    ObjResult first = LoadText("v 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_TRUE(first.ok);
    const auto& colors = first.scene.meshes[0].colors;
    EXPECT_EQ(std::vector<float>(colors.begin(), colors.begin() + 8), (std::vector<float>{1, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(first.report.vertexColors);
}

TEST(ObjReading, FaceCornersAndValidation)
{
    Parsed p = ParseText(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
        "vn 0 0 1\n"
        "f -1 -2 -3\n"
        "f 0 1 2\n"
        "f 1//1 2//1 3//1\n"
        "f 1/2/3/4 2 3\n"
        "f 1 2\n"
        "f 1/1 2/1 3/1\n"
        "f 1 2 3 # note\n"
        "f 1 2 10\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.data.faces.size(), 2u + 1u);
    const auto& corners = p.data.corners;
    EXPECT_EQ(corners[0].vertex, 2);
    EXPECT_EQ(corners[1].vertex, 1);
    EXPECT_EQ(corners[2].vertex, 0);
    EXPECT_EQ(corners[3].uv, -1);
    EXPECT_EQ(corners[3].normal, 0);
    EXPECT_EQ(corners[6].uv, -1);  // no "vt" lines: the reference becomes none
    EXPECT_TRUE(HasNote(p.scene, "5 faces have fewer than 3 corners or point at vertices the file doesn't have, and are left out."));
    EXPECT_TRUE(HasNote(p.scene, "3 face corners point at texture coordinates or normals the file doesn't have; those are left out."));

    Parsed later = ParseText("f 1 2 10\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\n");
    EXPECT_EQ(later.data.faces.size(), 1u);
}

TEST(ObjReading, StatementsGroupsSmoothingAndMaterials)
{
    const std::pair<const char*, int32_t> smoothing[] = {{"s off", 0}, {"s 0", 0}, {"s", 0}, {"s 3", 3},
                                                          {"s on", 1}, {"s -2", 0}, {"s 99999999999", 2147483647}};
    for (const auto& [line, group] : smoothing) {
        Parsed p = ParseText(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\n") + line + "\nf 1 2 3\n");
        ASSERT_EQ(p.data.faces.size(), 1u) << line;
        EXPECT_EQ(p.data.faces[0].smoothingGroup, group) << line;
    }
    Parsed p = ParseText(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "g a b\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 2 3\nusemtl red\nf 1 2 3\n"
        "o Body\ng\nusemtl\nf 1 2 3\n"
        "# exported from ROBLOX studio\n");
    EXPECT_EQ(p.data.groups[0].groupName, "a b");
    EXPECT_EQ(p.data.faces[2].material, 0);
    EXPECT_EQ(p.data.faces[1].material, 1);
    EXPECT_EQ(p.data.materialNames, (std::vector<std::string>{"red", "blue", ""}));
    ASSERT_EQ(p.data.groups.size(), 2u);
    EXPECT_TRUE(p.data.groups[1].objectNamed);
    EXPECT_EQ(p.data.groups[1].objectName, "Body");
    EXPECT_EQ(p.data.groups[1].groupName, "");

    ObjResult r = LoadText("v 1 2 \\\n 3\n# made in roblox\n");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.report.robloxComment);
    EXPECT_TRUE(HasNote(r.scene, "The file has no faces."));
}

TEST(ObjReading, FilesThatAreNoObj)
{
    std::string zeroLate(5000, ' ');
    zeroLate = "v 1 2 3\n# " + zeroLate + std::string(1, '\0') + "\n";
    const std::pair<std::string, bool> cases[] = {
        {"", false}, {"# only a comment\n", false}, {std::string("v 1 2 3\n\0", 9), false}, {zeroLate, true}};
    for (const auto& [text, ok] : cases) {
        ObjResult r = LoadText(text);
        EXPECT_EQ(r.ok, ok);
        if (!ok) {
            EXPECT_EQ(r.error, "The file is not an OBJ file.");
            EXPECT_EQ(r.scene.format, "obj");
            EXPECT_TRUE(r.scene.nodes.empty());
        }
    }
    Scene scene;
    std::string error;
    EXPECT_FALSE(LoadObj("/nonexistent-objtest/none.obj", scene, error));
    EXPECT_EQ(error, "The OBJ file can't be read: /nonexistent-objtest/none.obj");
}

TEST(ObjScene, NodesForObjectsAndGroups)
{
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    ObjResult plain = LoadText(tri + "f 1 2 3\n", "/x/Robot.obj");
    ASSERT_EQ(plain.scene.nodes.size(), 1u);
    EXPECT_EQ(plain.scene.nodes[0].name, "Robot");
    EXPECT_EQ(plain.scene.nodes[0].mesh, 0);

    ObjResult car = LoadText(tri + "o Car\ng Wheel\nf 1 2 3\ng Body\nf 1 2 3\ng Car\nf 1 2 3\ng default\nf 1 2 3\n"
                                   "o Car\nf 1 2 3\no Bike\ng Wheel\nf 1 2 3\n");
    const auto& nodes = car.scene.nodes;
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0].name, "Car");
    EXPECT_EQ(nodes[1].parent, 0);
    EXPECT_EQ(nodes[2].name, "Body");
    EXPECT_EQ(nodes[3].name, "Bike");
    EXPECT_EQ(nodes[4].parent, 3);
    EXPECT_EQ(car.scene.meshes[size_t(nodes[0].mesh)].indices.size(), 9u);
    EXPECT_EQ(car.report.objectNodes, 2);
    EXPECT_EQ(car.report.groupNodes, 3);
}

TEST(ObjScene, VerticesAreSharedByKey)
{
    ObjResult smooth = LoadText(std::string("s 1\n") + kCube);
    const SceneMesh& mesh = smooth.scene.meshes[0];
    EXPECT_EQ(mesh.positions.size(), 8u * 3);
    EXPECT_EQ(mesh.indices.size(), 36u);
    const float d = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(std::fabs(mesh.normals[0]), d, 1e-6);
    EXPECT_NEAR(std::fabs(mesh.normals[1]), d, 1e-6);
    EXPECT_TRUE(smooth.report.normalsComputed);

    ObjResult flat = LoadText(std::string("s off\n") + kCube);
    EXPECT_EQ(flat.scene.meshes[0].positions.size(), 24u * 3);

    ObjResult given = LoadText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 2\nvt 0.25 0.75\n"
                               "f 1/1/1 2//1 3//1 4//1\nusemtl m\nf 1 2 3\n");
    const SceneMesh& quad = given.scene.meshes[0];
    EXPECT_EQ(quad.positions.size(), 7u * 3);
    EXPECT_EQ(std::vector<float>(quad.normals.begin(), quad.normals.begin() + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(std::vector<float>(quad.uvs.begin(), quad.uvs.begin() + 4), (std::vector<float>{0.25f, 0.25f, 0, 0}));
    ASSERT_EQ(quad.primitives.size(), 2u);
    EXPECT_EQ(quad.primitives[0], (SceneMeshPart{-1, 0, 6}));
    EXPECT_EQ(quad.primitives[1], (SceneMeshPart{0, 6, 3}));
    EXPECT_EQ(given.report.polygons, 1);
    EXPECT_EQ(given.report.triangles, 3);
    EXPECT_TRUE(HasNote(given.scene, "The material \"m\" isn't in the material libraries, it is imported plain."));
}

TEST(ObjScene, Triangulation)
{
    const double up[3] = {0, 0, 1};
    std::vector<uint32_t> triangles;

    TriangulatePolygon(RegularPolygon(300), up, triangles);
    ASSERT_EQ(triangles.size(), 298u * 3);
    for (size_t t = 0; t < 298; ++t)
        EXPECT_EQ(triangles[t * 3], 0u);

    // L shape with its reflex corner at (1, 1): no triangle covers the notch.
    const std::vector<double> l = {0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0};
    TriangulatePolygon(l, up, triangles);
    ASSERT_EQ(triangles.size(), 12u);
    double area = 0;
    for (size_t t = 0; t < 4; ++t) {
        const double a = SignedArea2(l, triangles[t * 3], triangles[t * 3 + 1], triangles[t * 3 + 2]);
        EXPECT_GE(a, 0.0);
        area += a / 2;
    }
    EXPECT_NEAR(area, 3.0, 1e-12);

    std::vector<double> star;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 0.4 : 1.0;
        star.insert(star.end(), {r * std::cos(M_PI * k / 5), r * std::sin(M_PI * k / 5), 0.0});
    }
    TriangulatePolygon(star, up, triangles);
    ASSERT_EQ(triangles.size(), 24u);
    for (size_t t = 0; t < 8; ++t)
        EXPECT_GT(SignedArea2(star, triangles[t * 3], triangles[t * 3 + 1], triangles[t * 3 + 2]), 0.0);

    // Clockwise seen from +Z: the face normal points to -Z and winding is kept.
    ObjResult cw = LoadText("v 0 0 0\nv 0 1 0\nv 1 1 0\nv 1 0 0\nf 1 2 3 4\n");
    const SceneMesh& mesh = cw.scene.meshes[0];
    EXPECT_FLOAT_EQ(mesh.normals[2], -1.0f);

    // Large self-intersecting polygons end with every corner used, in n - 2 triangles.
    std::vector<double> tangle;
    for (int k = 0; k < 256; ++k) {
        const double angle = 2 * M_PI * ((k * 97) % 256) / 256;
        tangle.insert(tangle.end(), {std::cos(angle) * (1 + (k % 3)), std::sin(angle), 0.0});
    }
    TriangulatePolygon(tangle, up, triangles);
    EXPECT_EQ(triangles.size(), 254u * 3);

    // Remembered ear states choose the same ears as a plain rescan.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> radius(0.2, 1.0);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 4 + trial % 60;
        std::vector<double> polygon;
        for (int k = 0; k < n; ++k) {
            const double r = radius(random), angle = 2 * M_PI * k / n;
            polygon.insert(polygon.end(), {r * std::cos(angle), r * std::sin(angle), 0.0});
        }
        TriangulatePolygon(polygon, up, triangles);
        EXPECT_EQ(triangles, PlainEarClipping(polygon)) << "trial " << trial;
    }

    ObjResult point = LoadText("v 1 1 1\nf 1 1 1\n");
    EXPECT_EQ(std::vector<float>(point.scene.meshes[0].normals.begin(), point.scene.meshes[0].normals.begin() + 3),
              (std::vector<float>{0, 1, 0}));
}

TEST(ObjScene, UnitScaleAndRobloxExports)
{
    ObjImportOptions options;
    options.unitScale = 0.01;
    ObjResult scaled = LoadText("v 100 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", "/x/a.obj", options);
    EXPECT_FLOAT_EQ(scaled.scene.meshes[0].positions[0], 1.0f);
    EXPECT_EQ(scaled.report.unitScale, 0.01);
    options.unitScale = 0;
    ObjResult unscaled = LoadText("v 100 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", "/x/a.obj", options);
    EXPECT_FLOAT_EQ(unscaled.scene.meshes[0].positions[0], 100.0f);

    const std::string studio = "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                               "o Head1\nusemtl Head1Mtl\nf 1 2 3\no Torso1\nusemtl Torso1Mtl\nf 1 2 3\n";
    ObjResult roblox = LoadText(studio, "/x/avatar.obj");
    EXPECT_TRUE(roblox.report.materialsNamedForParts);
    EXPECT_TRUE(roblox.report.rig.isRoblox);
    EXPECT_EQ(roblox.scene.format, "roblox");
    EXPECT_EQ(roblox.report.namesCleaned, 2);
    EXPECT_EQ(roblox.report.unitScale, roblox.report.rig.scale);
    EXPECT_NE(roblox.report.unitScale, 1.0);
    bool head = false;
    for (const SceneNode& node : roblox.scene.nodes)
        head = head || node.name == "Head";
    EXPECT_TRUE(head);

    ObjImportOptions never;
    never.robloxMode = 1;
    ObjResult plain = LoadText(studio, "/x/avatar.obj", never);
    EXPECT_EQ(plain.scene.format, "obj");
    EXPECT_EQ(plain.scene.nodes[0].name, "Head1");
}
