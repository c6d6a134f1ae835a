// Roblox rig recognition: name normalisation, part keys, humanoid slots and
// the rig kinds found from node names.
#include "runtime/natives/import/roblox.h"

#include <gtest/gtest.h>

namespace {

using namespace CppProject;
using namespace CppProject::Import;

SceneNode Named(const std::string& name) {
    SceneNode node;
    node.name = name;
    return node;
}

Scene SceneOf(const std::vector<std::string>& names) {
    Scene scene;
    for (const std::string& name : names) scene.nodes.push_back(Named(name));
    return scene;
}

TEST(RobloxNames, BaseNamesKeysAndNodeKinds) {
    struct Case {
        const char* name;
        const char* base;
        const char* key;
        bool attachment, cage, geo;
    };
    const Case cases[] = {
        {"Model:LeftHand", "LeftHand", "lefthand", false, false, false},
        {"Head.001", "Head", "head", false, false, false},
        {"Head.", "Head.", "head.", false, false, false},
        {"Head.a1", "Head.a1", "head.a1", false, false, false},
        {"a.b.12", "a.b", "a.b", false, false, false},
        {"Model:LeftUpperArm_Geo.002", "LeftUpperArm_Geo", "leftupperarm", false, false, true},
        {"Left_Upper_Arm_Geo", "Left_Upper_Arm_Geo", "leftupperarm", false, false, true},
        {"HumanoidRootPart", "HumanoidRootPart", "humanoidrootpart", false, false, false},
        {"_Att", "_Att", "att", false, false, false},
        {"_Geo", "_Geo", "geo", false, false, false},
        {"LeftGripAttachment_ATT", "LeftGripAttachment_ATT", "leftgripattachmentatt", true, false, false},
        {"_InnerCage", "_InnerCage", "innercage", false, true, false},
        {"Shirt_OuterCage.3", "Shirt_OuterCage", "shirtoutercage", false, true, false},
        {"Left Foot-x", "Left Foot-x", "leftfootx", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneNode node = Named(c.name);
        EXPECT_EQ(RobloxBaseName(c.name), c.base);
        EXPECT_EQ(RobloxPartKey(node), c.key);
        EXPECT_EQ(IsRobloxAttachment(node), c.attachment);
        EXPECT_EQ(IsRobloxCage(node), c.cage);
        EXPECT_EQ(IsRobloxGeo(node), c.geo);
    }
    EXPECT_TRUE(EndsWithNoCase("Hand_GEO", "_geo"));
    EXPECT_FALSE(EndsWithNoCase("_geo", "_geo"));
    EXPECT_EQ(SquashName("Left Upper-Arm_X"), "leftupperarmx");
}

TEST(RobloxNames, HumanoidSlotsOfPartAndBoneNames) {
    struct Case {
        const char* name;
        bool hasHeadBase;
        const char* slot;
    };
    const Case cases[] = {
        {"Torso", false, "hips"},
        {"LowerTorso", false, "hips"},
        {"UpperTorso", false, "spine"},
        {"Spine", false, "chest"},
        {"Chest", false, "upperChest"},
        {"Jaw", false, "jaw"},
        {"Head", false, "head"},
        {"Head", true, "neck"},
        {"HeadBase", true, "head"},
        {"LeftClavicle", false, "leftShoulder"},
        {"RightUpperArm_Geo", false, "rightUpperArm"},
        {"LeftLowerArm", false, "leftLowerArm"},
        {"RightHand", false, "rightHand"},
        {"LeftUpperLeg", false, "leftUpperLeg"},
        {"RightLowerLeg", false, "rightLowerLeg"},
        {"LeftFoot", false, "leftFoot"},
        {"LeftToeBase", false, "leftToes"},
        {"Right Arm", false, "rightUpperArm"},
        {"Left Leg", false, "leftUpperLeg"},
        {"LeftEye", false, "leftEye"},
        {"RightEyeRoot", false, "rightEye"},
        {"LeftHandPinky1", false, "leftLittleProximal"},
        {"RightHandThumb3", false, "rightThumbDistal"},
        {"LeftHandIndex2", false, "leftIndexIntermediate"},
        {"RightHandMiddle1", false, "rightMiddleProximal"},
        {"LeftHandRing4", false, ""},
        {"LeftHandToe1", false, ""},
        {"LeftHand1", false, ""},
        {"Left", false, ""},
        {"Hips", false, ""},
        {"Head1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RobloxHumanoidSlot(Named(c.name), c.hasHeadBase), c.slot);
        EXPECT_EQ(RobloxBoneName(c.name, c.hasHeadBase), c.slot);
    }
}

TEST(RobloxDetect, RigKindsAndEvidence) {
    const std::vector<std::string> r15 = {"LowerTorso",   "UpperTorso",    "Head",          "LeftUpperArm",
                                          "LeftLowerArm", "LeftHand",      "RightUpperArm", "RightLowerArm",
                                          "RightHand",    "LeftUpperLeg",  "LeftLowerLeg",  "LeftFoot",
                                          "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    const std::vector<std::string> r6 = {"Torso", "Head", "Left Arm", "Right Arm", "Left Leg", "Right Leg"};
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool roblox;
        const char* kind;
        int32_t score;
    };
    const std::vector<Case> cases = {
        {"only a root part", {"Model", "HumanoidRootPart"}, true, "parts", 3},
        {"root node spelling", {"HumanoidRootNode"}, true, "parts", 3},
        {"full R15", r15, true, "R15", 16},  // 15 R15 names + "head" in the R6 set
        {"R15 with two advanced bones", plus(r15, {"spine", "Spine.001"}), true, "R15 advanced", 16},
        {"advanced _geo nodes don't count", plus(r15, {"Spine_Geo", "Chest_Geo"}), true, "R15", 16},
        {"R6", r6, true, "R6", 7},
        {"one cage and one attachment", {"Shirt_InnerCage", "Hat_Att"}, true, "parts", 2},
        {"two attachments and a body name", {"A_Att", "B_Att", "LeftHand"}, true, "parts", 3},
        {"two attachments alone", {"A_Att", "B_Att"}, false, "", 2},
        {"eight R15 names without a torso",
         {"Head", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
          "LeftFoot"},
         false, "", 9},
        {"seven R15 names with lowertorso",
         {"LowerTorso", "Head", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm"},
         false, "", 8},
        {"duplicates count once", {"LeftUpperArm", "LeftUpperArm.001", "HumanoidRootPart"}, true, "parts", 4},
        {"unrelated", {"Cube", "Camera", "Armature"}, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RobloxRigInfo info = DetectRobloxRig(SceneOf(c.names));
        EXPECT_EQ(info.isRoblox, c.roblox);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.score, c.score);
        EXPECT_EQ(info.unitMeters, 1.0);
        EXPECT_EQ(info.scale, 1.0);
        EXPECT_TRUE(info.notes.empty());
    }
    const RobloxRigInfo counted = DetectRobloxRig(SceneOf({"A_Att", "B_Att", "C_OuterCage", "Torso"}));
    EXPECT_EQ(counted.attachmentCount, 2);
    EXPECT_EQ(counted.cageCount, 1);
}

}  // namespace
