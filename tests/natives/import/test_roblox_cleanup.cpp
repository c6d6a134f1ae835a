// Roblox clean-up and joints for rigid body parts: what is dropped, kept and
// pruned, humanoid names, the height check and the placed pivots.
#include "runtime/natives/import/roblox.h"
#include "runtime/natives/import/scene_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace CppProject;
using namespace CppProject::Import;

struct Box {
    const char* name;
    double centre[3];
    double half[3];
};

int32_t AddNode(Scene& scene, const std::string& name, int32_t parent, bool withMesh = false) {
    SceneNode node;
    node.name = name;
    node.parent = parent;
    if (withMesh) {
        node.mesh = static_cast<int32_t>(scene.meshes.size());
        SceneMesh mesh;
        mesh.positions = {0, 0, 0, 0.1f, 0.1f, 0.1f};
        scene.meshes.push_back(mesh);
    }
    scene.nodes.push_back(node);
    return static_cast<int32_t>(scene.nodes.size() - 1);
}

// One unskinned box mesh per part, each part node under a common model node
// that sits at x = 5; the node sits a little off the box centre, as exports do.
Scene BodyOfBoxes(const std::vector<Box>& boxes) {
    Scene scene;
    const int32_t model = AddNode(scene, "Model", -1);
    scene.nodes[0].local.t = {5, 0, 0};
    for (const Box& box : boxes) {
        const int32_t node = AddNode(scene, box.name, model);
        SceneNode& n = scene.nodes[static_cast<size_t>(node)];
        n.local.t = {static_cast<float>(box.centre[0]) + 0.25f, static_cast<float>(box.centre[1]),
                     static_cast<float>(box.centre[2])};
        n.mesh = static_cast<int32_t>(scene.meshes.size());
        SceneMesh mesh;
        for (int corner = 0; corner < 8; corner++)
            for (int k = 0; k < 3; k++)
                mesh.positions.push_back(static_cast<float>(((corner >> k) & 1 ? box.half[k] : -box.half[k]) -
                                                            (k == 0 ? 0.25 : 0.0)));
        mesh.normals.assign(24, 0.0f);
        for (int corner = 0; corner < 8; corner++) mesh.normals[3 * corner + 1] = 1.0f;
        scene.meshes.push_back(mesh);
    }
    return scene;
}

const std::vector<Box> R15Boxes = {
    {"LowerTorso", {0, 3, 0}, {1, 0.2, 0.5}},        {"UpperTorso", {0, 4, 0}, {1, 0.8, 0.5}},
    {"Head", {0, 5.4, 0}, {0.6, 0.6, 0.6}},          {"LeftUpperArm", {-1.5, 4.2, 0}, {0.5, 0.6, 0.5}},
    {"LeftLowerArm", {-1.5, 3.2, 0}, {0.5, 0.4, 0.5}}, {"LeftHand", {-1.5, 2.6, 0}, {0.5, 0.2, 0.5}},
    {"RightUpperArm", {1.5, 4.5, 0}, {0.5, 0.3, 0.3}}, {"RightLowerArm", {2.5, 4.5, 0}, {0.5, 0.3, 0.3}},
    {"RightHand", {3.2, 4.5, 0}, {0.2, 0.3, 0.3}},   {"LeftUpperLeg", {-0.5, 2.2, 0}, {0.5, 0.6, 0.5}},
    {"LeftLowerLeg", {-0.5, 1.1, 0}, {0.5, 0.5, 0.5}}, {"LeftFoot", {-0.5, 0.3, 0}, {0.5, 0.3, 0.5}},
    {"RightUpperLeg", {0.5, 2.2, 0}, {0.5, 0.6, 0.5}}, {"RightLowerLeg", {0.5, 1.1, 0}, {0.5, 0.5, 0.5}},
    {"RightFoot", {0.5, 0.3, 0}, {0.5, 0.3, 0.5}},
};

const std::vector<Box> R6Boxes = {
    {"Torso", {0, 3, 0}, {1, 1, 0.5}},         {"Head", {0, 4.6, 0}, {0.6, 0.6, 0.6}},
    {"Left Arm", {-1.5, 3, 0}, {0.5, 1, 0.5}}, {"Right Arm", {1.5, 3, 0}, {0.5, 1, 0.5}},
    {"Left Leg", {-0.5, 1, 0}, {0.5, 1, 0.5}}, {"Right Leg", {0.5, 1, 0}, {0.5, 1, 0.5}},
};

int32_t Find(const Scene& scene, const std::string& name) {
    for (size_t i = 0; i < scene.nodes.size(); i++)
        if (scene.nodes[i].name == name) return static_cast<int32_t>(i);
    ADD_FAILURE() << "no node " << name;
    return -1;
}

std::string ParentName(const Scene& scene, const std::string& name) {
    const int32_t parent = scene.nodes[static_cast<size_t>(Find(scene, name))].parent;
    return parent < 0 ? std::string("(root)") : scene.nodes[static_cast<size_t>(parent)].name;
}

std::array<double, 3> Pivot(const Scene& scene, const std::string& name) {
    const M4 world = RestWorldMatrices(scene)[static_cast<size_t>(Find(scene, name))];
    return {world[12], world[13], world[14]};
}

// Every mesh vertex in world space, by node name.
std::map<std::string, std::vector<double>> WorldVertices(const Scene& scene) {
    const std::vector<M4> world = RestWorldMatrices(scene);
    std::map<std::string, std::vector<double>> out;
    for (size_t i = 0; i < scene.nodes.size(); i++) {
        if (scene.nodes[i].mesh < 0) continue;
        const std::vector<float>& p = scene.meshes[static_cast<size_t>(scene.nodes[i].mesh)].positions;
        for (size_t v = 0; v + 3 <= p.size(); v += 3) {
            const double point[3] = {p[v], p[v + 1], p[v + 2]};
            double q[3];
            M4TransformPoint(world[i], point, q);
            out[scene.nodes[i].name].insert(out[scene.nodes[i].name].end(), q, q + 3);
        }
    }
    return out;
}

void ExpectSameVertices(const std::map<std::string, std::vector<double>>& a,
                        const std::map<std::string, std::vector<double>>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, points] : a) {
        const std::vector<double>& other = b.at(name);
        ASSERT_EQ(points.size(), other.size()) << name;
        for (size_t k = 0; k < points.size(); k++) EXPECT_NEAR(points[k], other[k], 1e-5) << name << " " << k;
    }
}

void ExpectPivot(const Scene& scene, const std::string& name, double x, double y, double z) {
    SCOPED_TRACE(name);
    const std::array<double, 3> p = Pivot(scene, name);
    EXPECT_NEAR(p[0], x, 1e-5);
    EXPECT_NEAR(p[1], y, 1e-5);
    EXPECT_NEAR(p[2], z, 1e-5);
}

TEST(RobloxJoints, R15PartsGetPivotsHierarchyAndKeepTheirLook) {
    Scene scene = BodyOfBoxes(R15Boxes);
    const int32_t hand = Find(scene, "LeftHand");
    const int32_t grip = AddNode(scene, "LeftGripAttachment_Att", hand);
    scene.nodes[static_cast<size_t>(grip)].local.t = {0, -0.2f, 0};
    // An empty right foot has no box: it stays where it is and keeps its keys.
    scene.meshes[static_cast<size_t>(scene.nodes[static_cast<size_t>(Find(scene, "RightFoot"))].mesh)].positions.clear();
    scene.animations.resize(1);
    AnimationChannel move, weight, foot;
    move.node = hand;
    move.times = {0};
    move.values = {0, 0, 0};
    weight = move;
    weight.path = AnimationChannel::MorphWeight;
    weight.values = {1};
    foot = move;
    foot.node = Find(scene, "RightFoot");
    scene.animations[0].channels = {move, weight, foot};
    const auto before = WorldVertices(scene);
    const double gripBefore = RestWorldMatrices(scene)[static_cast<size_t>(grip)][13];

    RobloxRigInfo info;
    PlaceRigidJoints(scene, info);
    ASSERT_TRUE(info.jointsPlaced);
    EXPECT_EQ(info.notes, (std::vector<std::string>{
                              "Joints placed for 14 rigid R15 body parts from their bounds (the file has no armature)."}));
    EXPECT_EQ(scene.notes, (std::vector<std::string>{"The animation of the rigid body parts is left out (1 channels): "
                                                     "their joints were placed by the importer."}));

    const std::map<std::string, std::string> parents = {
        {"LowerTorso", "Model"},        {"UpperTorso", "LowerTorso"},     {"Head", "UpperTorso"},
        {"LeftUpperArm", "UpperTorso"}, {"LeftLowerArm", "LeftUpperArm"}, {"LeftHand", "LeftLowerArm"},
        {"RightHand", "RightLowerArm"}, {"LeftUpperLeg", "LowerTorso"},   {"LeftFoot", "LeftLowerLeg"},
        {"RightFoot", "Model"},         {"LeftGripAttachment_Att", "LeftHand"}};
    for (const auto& [child, parent] : parents) EXPECT_EQ(ParentName(scene, child), parent) << child;
    for (size_t i = 0; i < scene.nodes.size(); i++) EXPECT_LT(scene.nodes[i].parent, static_cast<int32_t>(i));

    ExpectPivot(scene, "LowerTorso", 5, 3, 0);      // root: centre of its box
    ExpectPivot(scene, "UpperTorso", 5, 3.2, 0);    // centre of its lower face
    ExpectPivot(scene, "Head", 5, 4.8, 0);          // on top of the upper torso
    ExpectPivot(scene, "LeftUpperArm", 3.5, 4.3, 0);  // hanging arm: top, inset half its thickness
    ExpectPivot(scene, "LeftLowerArm", 3.5, 3.6, 0);  // between the touching faces
    ExpectPivot(scene, "RightUpperArm", 6.3, 4.5, 0);  // held out: the end nearer the body, inset
    ExpectPivot(scene, "RightLowerArm", 7.0, 4.5, 0);
    ExpectPivot(scene, "LeftUpperLeg", 4.5, 2.8, 0);  // legs: top of the box
    ExpectPivot(scene, "LeftFoot", 4.5, 0.6, 0);      // ankle under the lower leg's centre

    ExpectSameVertices(before, WorldVertices(scene));
    EXPECT_NEAR(RestWorldMatrices(scene)[static_cast<size_t>(Find(scene, "LeftGripAttachment_Att"))][13], gripBefore, 1e-5);
    const SceneMesh& handMesh = scene.meshes[static_cast<size_t>(scene.nodes[static_cast<size_t>(Find(scene, "LeftHand"))].mesh)];
    EXPECT_NEAR(handMesh.normals[1], 1.0, 1e-6);

    ASSERT_EQ(scene.animations.size(), 1u);
    ASSERT_EQ(scene.animations[0].channels.size(), 2u);
    EXPECT_EQ(scene.animations[0].channels[0].path, AnimationChannel::MorphWeight);
    EXPECT_EQ(scene.animations[0].channels[0].node, Find(scene, "LeftHand"));
    EXPECT_EQ(scene.animations[0].channels[1].node, Find(scene, "RightFoot"));
}

TEST(RobloxJoints, R6PartsHangFromTheTorso) {
    Scene scene = BodyOfBoxes(R6Boxes);
    const auto before = WorldVertices(scene);
    RobloxRigInfo info;
    PlaceRigidJoints(scene, info);
    ASSERT_TRUE(info.jointsPlaced);
    EXPECT_EQ(info.notes.back(), "Joints placed for 6 rigid R6 body parts from their bounds (the file has no armature).");
    EXPECT_TRUE(scene.notes.empty());
    for (const char* part : {"Head", "Left Arm", "Right Arm", "Left Leg", "Right Leg"})
        EXPECT_EQ(ParentName(scene, part), "Torso") << part;
    ExpectPivot(scene, "Torso", 5, 3, 0);
    ExpectPivot(scene, "Head", 5, 4, 0);
    ExpectPivot(scene, "Left Leg", 4.5, 2, 0);   // top of the box
    ExpectPivot(scene, "Left Arm", 3.5, 3.5, 0);  // half an arm-thickness below the top
    ExpectSameVertices(before, WorldVertices(scene));
}

TEST(RobloxJoints, ModelsThatDontQualifyStayUntouched) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases = {
        {"ten parts skinned",
         [](Scene& s) {
             s.skins.resize(1);
             for (size_t i = 1; i <= 10; i++) s.nodes[i].skin = 0;
         }},
        {"ten parts are skin joints",
         [](Scene& s) {
             s.skins.resize(1);
             for (int32_t i = 1; i <= 10; i++) s.skins[0].joints.push_back(i);
         }},
        {"ten parts share one mesh",
         [](Scene& s) {
             for (size_t i = 1; i <= 10; i++) s.nodes[i].mesh = 0;
         }},
        {"root part without vertices",
         [](Scene& s) { s.meshes[static_cast<size_t>(s.nodes[1].mesh)].positions.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene = BodyOfBoxes(R15Boxes);
        c.change(scene);
        const Scene before = scene;
        RobloxRigInfo info;
        PlaceRigidJoints(scene, info);
        EXPECT_FALSE(info.jointsPlaced);
        EXPECT_TRUE(info.notes.empty());
        EXPECT_EQ(scene, before);
    }
    // Five R15 parts qualify only with "torso" and four R6 names beside them;
    // then R15 mode still holds and the R6 parts are left alone.
    std::vector<Box> mixed(R15Boxes.begin(), R15Boxes.begin() + 5);
    mixed.insert(mixed.end(), {R6Boxes[0], R6Boxes[2], R6Boxes[3]});
    Scene scene = BodyOfBoxes(mixed);
    RobloxRigInfo info;
    PlaceRigidJoints(scene, info);
    ASSERT_TRUE(info.jointsPlaced);
    EXPECT_EQ(info.notes.back(), "Joints placed for 5 rigid R15 body parts from their bounds (the file has no armature).");
    EXPECT_EQ(ParentName(scene, "Left Arm"), "Model");
    EXPECT_EQ(ParentName(scene, "Head"), "UpperTorso");
}

RobloxRigInfo Parts() {
    RobloxRigInfo info;
    info.isRoblox = true;
    info.kind = "parts";
    return info;
}

TEST(RobloxCleanup, RootBoxCagesAttachmentsAndPruning) {
    auto build = [] {
        Scene s;
        const int32_t model = AddNode(s, "Model", -1);
        AddNode(s, "HumanoidRootPart", model, true);
        const int32_t accessory = AddNode(s, "Accessory", model);
        AddNode(s, "Shirt_InnerCage", accessory, true);  // unused: goes, and its empty holder with it
        const int32_t jacket = AddNode(s, "Jacket", model);
        const int32_t used = AddNode(s, "Jacket_OuterCage", jacket, true);  // a skin joint: stays empty
        AddNode(s, "Hat_Att", model, true);
        const int32_t cages = AddNode(s, "Cages", model);
        AddNode(s, "shirt_cage_mesh", cages, true);  // a cage by its holder's name
        const int32_t other = AddNode(s, "Other", model);
        AddNode(s, "shirt_cage_mesh", other, true);  // not a cage: no holder says so
        AddNode(s, "Lonely", model);
        s.skins.resize(1);
        s.skins[0].joints = {used};
        s.skins[0].inverseBind.assign(16, 0.0f);
        return s;
    };
    auto names = [](const Scene& s) {
        std::vector<std::string> out;
        for (const SceneNode& n : s.nodes) out.push_back(n.name + (n.mesh >= 0 ? "+mesh" : ""));
        return out;
    };

    Scene scene = build();
    RobloxRigInfo info = Parts();
    CleanRobloxScene(scene, 1.0, RobloxImportOptions(), info);
    EXPECT_EQ(names(scene), (std::vector<std::string>{"Model", "HumanoidRootPart", "Jacket", "Jacket_OuterCage",
                                                      "Hat_Att", "Other", "shirt_cage_mesh+mesh", "Lonely"}));
    EXPECT_EQ(info.cageCount, 3);
    EXPECT_EQ(info.attachmentCount, 1);
    EXPECT_EQ(info.notes, (std::vector<std::string>{
                              "The HumanoidRootPart box (invisible in Roblox) is left out, its node stays.",
                              "3 layered clothing cages left out.", "1 attachment points kept as empty nodes."}));
    EXPECT_TRUE(scene.skins.empty());  // no kept node uses the skin
    EXPECT_EQ(scene.format, "roblox");
    EXPECT_EQ(info.unitMeters, 1.0);
    EXPECT_DOUBLE_EQ(info.scale, 0.28);

    RobloxImportOptions keep;
    keep.keepCages = true;
    keep.keepAttachments = true;
    scene = build();
    scene.meshes[static_cast<size_t>(scene.nodes[1].mesh)].positions.clear();
    scene.nodes[1].mesh = -1;  // a root part without a box gives no note
    info = Parts();
    CleanRobloxScene(scene, 1.0, keep, info);
    EXPECT_EQ(names(scene),
              (std::vector<std::string>{"Model", "HumanoidRootPart", "Accessory", "Shirt_InnerCage+mesh", "Jacket",
                                        "Jacket_OuterCage+mesh", "Hat_Att+mesh", "Cages", "shirt_cage_mesh+mesh",
                                        "Other", "shirt_cage_mesh+mesh", "Lonely"}));
    EXPECT_EQ(info.notes, (std::vector<std::string>{"3 layered clothing cages kept.",
                                                    "1 attachment points kept with their marker meshes."}));
}

TEST(RobloxCleanup, PruningRemovesEmptiedChainsFromTheEnd) {
    Scene scene;
    const int32_t top = AddNode(scene, "Top", -1);
    const int32_t middle = AddNode(scene, "Middle", top);
    AddNode(scene, "Hat_InnerCage", middle, true);
    const int32_t animated = AddNode(scene, "Animated", -1);
    AddNode(scene, "Coat_OuterCage", animated, true);
    scene.animations.resize(1);
    scene.animations[0].channels.resize(1);
    scene.animations[0].channels[0].node = animated;  // used: stays, cage child goes
    RobloxRigInfo info = Parts();
    CleanRobloxScene(scene, 1.0, RobloxImportOptions(), info);
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0].name, "Animated");
    EXPECT_EQ(scene.animations[0].channels[0].node, 0);
}

TEST(RobloxCleanup, HeightCheckChoosesTheStudSize) {
    struct Case {
        const char* kind;
        float top;
        double unitMeters;
        double scale;
        bool guessed;
        const char* note;
    };
    const Case cases[] = {
        {"R15", 500, 1.0, 0.0028, true,
         "The body is 500.000000 file units tall, which isn't an avatar's height in studs; taken as 5.000000 studs."},
        {"R15", 5, 1.0, 0.28, false, nullptr},
        {"parts", 500, 1.0, 0.28, false, nullptr},
        {"R15", 5, 0.0, 0.28, true,  // not positive: 0.01 metres per unit, so 500 file units
         "The body is 500.000000 file units tall, which isn't an avatar's height in studs; taken as 5.000000 studs."},
        {"R6", 0.3f, 1.0, 2.8, true,
         "The body is 0.300000 file units tall, which isn't an avatar's height in studs; taken as 3.000000 studs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.top));
        Scene scene;
        AddNode(scene, "LowerTorso", -1);
        AddNode(scene, "Head", 0);
        scene.nodes[0].isBone = scene.nodes[1].isBone = true;
        scene.nodes[1].local.t = {0, c.top, 0};
        RobloxRigInfo info;
        info.isRoblox = true;
        info.kind = c.kind;
        CleanRobloxScene(scene, c.unitMeters, RobloxImportOptions(), info);
        EXPECT_NEAR(info.scale, c.scale, 1e-12);
        EXPECT_EQ(info.heightGuessed, c.guessed);
        EXPECT_NEAR(info.heightScaled, c.top * c.scale, 1e-5);
        EXPECT_NEAR(scene.nodes[1].local.t[1], c.top * c.scale, 1e-5);
        if (c.note)
            EXPECT_EQ(info.notes, (std::vector<std::string>{c.note}));
        else
            EXPECT_TRUE(info.notes.empty());
        EXPECT_FALSE(info.jointsPlaced);  // the bones are body bones
    }
}

TEST(RobloxCleanup, HumanoidNamesGoToTheFirstEligibleNode) {
    struct Named {
        const char* name;
        bool bone;
        bool mesh;
        const char* slot;
    };
    auto run = [](const char* kind, const std::vector<Named>& nodes) {
        Scene scene;
        for (const Named& n : nodes) {
            const int32_t i = AddNode(scene, n.name, -1, n.mesh);
            scene.nodes[static_cast<size_t>(i)].isBone = n.bone;
        }
        RobloxRigInfo info;
        info.isRoblox = true;
        info.kind = kind;
        CleanRobloxScene(scene, 1.0, RobloxImportOptions(), info);
        int32_t given = 0;
        for (size_t i = 0; i < nodes.size(); i++) {
            EXPECT_EQ(scene.nodes[i].humanoid, nodes[i].slot) << nodes[i].name;
            given += *nodes[i].slot ? 1 : 0;
        }
        EXPECT_EQ(info.humanoidCount, given);
    };
    run("R15", {{"HeadBase", true, false, "head"},
                {"Head", true, false, "neck"},
                {"LeftHand", true, false, "leftHand"},
                {"LeftHand.001", false, true, ""},  // a mesh that is no bone
                {"Torso", true, false, ""},         // R6 only
                {"RightHand_Geo", false, false, ""},
                {"RightHand", false, false, "rightHand"},
                {"Hat_Att", false, false, ""},
                {"LeftFoot", true, false, "leftFoot"}});
    run("R6", {{"LeftUpperArm", true, false, ""}, {"Left Arm", true, false, "leftUpperArm"}, {"Torso", true, false, "hips"}});
    run("parts", {{"Torso", true, false, "hips"}, {"LeftUpperArm", true, false, "leftUpperArm"}});
}

TEST(RobloxCleanup, RigidBodyPartsGetJointsThenNames) {
    for (const bool placeJoints : {true, false}) {
        SCOPED_TRACE(placeJoints);
        Scene scene = BodyOfBoxes(R15Boxes);
        RobloxImportOptions options;
        options.placeJoints = placeJoints;
        RobloxRigInfo info;
        info.isRoblox = true;
        info.kind = "R15";
        CleanRobloxScene(scene, 1.0, options, info);
        EXPECT_EQ(info.jointsPlaced, placeJoints);
        EXPECT_EQ(info.humanoidCount, placeJoints ? 15 : 0);
        EXPECT_EQ(scene.nodes[static_cast<size_t>(Find(scene, "LowerTorso"))].humanoid, placeJoints ? "hips" : "");
        EXPECT_EQ(scene.nodes[static_cast<size_t>(Find(scene, "LeftFoot"))].humanoid, placeJoints ? "leftFoot" : "");
        // 5.4 + 0.6 studs tall: no guess, just studs to metres.
        EXPECT_FALSE(info.heightGuessed);
        EXPECT_NEAR(info.heightFileUnits, 6.0, 1e-5);
        EXPECT_NEAR(info.heightScaled, 6.0 * 0.28, 1e-5);
    }
}

}  // namespace
