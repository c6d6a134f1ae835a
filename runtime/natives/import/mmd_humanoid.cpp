// Humanoid slot names of the standard Japanese MMD bone names.
#include "runtime/natives/import/mmd_model.h"

#include <unordered_map>

namespace CppProject::Import {

namespace {

std::unordered_map<std::string, std::string> BuildTable()
{
    std::unordered_map<std::string, std::string> table = {
        {"センター", "hips"},
        {"上半身", "spine"},
        {"上半身2", "chest"},
        {"上半身3", "upperChest"},
        {"首", "neck"},
        {"頭", "head"},
        {"左目", "leftEye"},
        {"右目", "rightEye"},
        {"左肩", "leftShoulder"},
        {"左腕", "leftUpperArm"},
        {"左ひじ", "leftLowerArm"},
        {"左手首", "leftHand"},
        {"右肩", "rightShoulder"},
        {"右腕", "rightUpperArm"},
        {"右ひじ", "rightLowerArm"},
        {"右手首", "rightHand"},
        {"左足", "leftUpperLeg"},
        {"左ひざ", "leftLowerLeg"},
        {"左足首", "leftFoot"},
        {"左つま先", "leftToes"},
        {"右足", "rightUpperLeg"},
        {"右ひざ", "rightLowerLeg"},
        {"右足首", "rightFoot"},
        {"右つま先", "rightToes"},
    };
    const char* joints[] = {"Proximal", "Intermediate", "Distal"};
    const char* digits[] = {"０", "１", "２", "３"};
    struct Finger {
        const char* japanese;
        const char* english;
        int firstDigit;
    };
    const Finger fingers[] = {{"親指", "Thumb", 0}, {"人指", "Index", 1}, {"中指", "Middle", 1},
                              {"薬指", "Ring", 1},  {"小指", "Little", 1}};
    const std::pair<const char*, const char*> sides[] = {{"左", "left"}, {"右", "right"}};
    for (const auto& side : sides)
        for (const Finger& finger : fingers)
            for (int k = 0; k < 3; ++k)
                table.emplace(std::string(side.first) + finger.japanese + digits[finger.firstDigit + k],
                              std::string(side.second) + finger.english + joints[k]);
    return table;
}

}  // namespace

const std::string& MmdHumanoidName(const std::string& boneName)
{
    static const std::unordered_map<std::string, std::string> table = BuildTable();
    static const std::string none;
    auto found = table.find(boneName);
    return found == table.end() ? none : found->second;
}

}  // namespace CppProject::Import
