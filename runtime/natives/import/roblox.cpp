// Roblox rig recognition from node names: name normalisation, the part-name
// tables and the humanoid slot of a Roblox part or bone.
#include "runtime/natives/import/roblox.h"

#include <algorithm>
#include <array>
#include <set>

namespace CppProject {
namespace Import {

namespace {

constexpr std::array<std::string_view, 15> R15PartNames = {
    "lowertorso",   "uppertorso",    "head",          "leftupperarm", "leftlowerarm",
    "lefthand",     "rightupperarm", "rightlowerarm", "righthand",    "leftupperleg",
    "leftlowerleg", "leftfoot",      "rightupperleg", "rightlowerleg", "rightfoot"};
constexpr std::array<std::string_view, 6> R6PartNames = {"torso", "head", "leftarm", "rightarm", "leftleg", "rightleg"};
constexpr std::array<std::string_view, 17> R15AdvancedNames = {
    "spine",           "chest",           "headbase",         "leftclavicle",    "rightclavicle",
    "lefttoebase",     "righttoebase",    "lefthandthumb1",   "lefthandindex1",  "lefthandmiddle1",
    "lefthandring1",   "lefthandpinky1",  "righthandthumb1",  "righthandindex1", "righthandmiddle1",
    "righthandring1",  "righthandpinky1"};

template <size_t N>
bool InTable(const std::array<std::string_view, N>& table, std::string_view key) {
    return std::find(table.begin(), table.end(), key) != table.end();
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

bool IsRobloxR15PartName(std::string_view key) { return InTable(R15PartNames, key); }
bool IsRobloxR6PartName(std::string_view key) { return InTable(R6PartNames, key); }
bool IsRobloxAdvancedName(std::string_view key) { return InTable(R15AdvancedNames, key); }

std::string RobloxBaseName(std::string_view name) {
    const size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) name = name.substr(colon + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot + 1 < name.size()) {
        const std::string_view tail = name.substr(dot + 1);
        if (std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
            name = name.substr(0, dot);
    }
    return std::string(name);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() <= suffix.size()) return false;
    const std::string_view end = text.substr(text.size() - suffix.size());
    for (size_t k = 0; k < suffix.size(); k++)
        if (LowerAscii(end[k]) != suffix[k]) return false;
    return true;
}

bool IsRobloxAttachment(const SceneNode& node) { return EndsWithNoCase(RobloxBaseName(node.name), "_att"); }

bool IsRobloxCage(const SceneNode& node) {
    const std::string base = RobloxBaseName(node.name);
    if (EndsWithNoCase(base, "_innercage") || EndsWithNoCase(base, "_outercage")) return true;
    const std::string lower = Lower(base);
    return lower == "_innercage" || lower == "_outercage";
}

bool IsRobloxGeo(const SceneNode& node) { return EndsWithNoCase(RobloxBaseName(node.name), "_geo"); }

std::string SquashName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '-' && c != '_') out.push_back(LowerAscii(c));
    return out;
}

namespace {

std::string PartKeyOfName(std::string_view name) {
    std::string base = RobloxBaseName(name);
    if (EndsWithNoCase(base, "_geo")) base.resize(base.size() - 4);
    return SquashName(base);
}

std::string SlotOfKey(const std::string& key, bool hasHeadBase) {
    if (key == "head") return hasHeadBase ? "neck" : "head";
    if (key == "headbase") return "head";
    if (key == "lowertorso" || key == "torso") return "hips";
    if (key == "uppertorso") return "spine";
    if (key == "spine") return "chest";
    if (key == "chest") return "upperChest";
    if (key == "jaw") return "jaw";

    std::string side;
    std::string_view rest;
    if (StartsWith(key, "left")) {
        side = "left";
        rest = std::string_view(key).substr(4);
    } else if (StartsWith(key, "right")) {
        side = "right";
        rest = std::string_view(key).substr(5);
    } else {
        return std::string();
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> Limbs = {{
        {"clavicle", "Shoulder"}, {"upperarm", "UpperArm"}, {"lowerarm", "LowerArm"}, {"hand", "Hand"},
        {"upperleg", "UpperLeg"}, {"lowerleg", "LowerLeg"}, {"foot", "Foot"},         {"toebase", "Toes"},
        {"arm", "UpperArm"},      {"leg", "UpperLeg"},      {"eye", "Eye"},           {"eyeroot", "Eye"},
    }};
    for (const auto& [name, value] : Limbs)
        if (rest == name) return side + std::string(value);
    if (!StartsWith(rest, "hand") || rest.size() < 6) return std::string();

    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> Fingers = {{
        {"thumb", "Thumb"}, {"index", "Index"}, {"middle", "Middle"}, {"ring", "Ring"}, {"pinky", "Little"}}};
    static constexpr std::array<std::string_view, 3> Phalanges = {"Proximal", "Intermediate", "Distal"};
    const std::string_view finger = rest.substr(4, rest.size() - 5);
    const char digit = rest.back();
    if (digit < '1' || digit > '3') return std::string();
    for (const auto& [name, value] : Fingers)
        if (finger == name) return side + std::string(value) + std::string(Phalanges[static_cast<size_t>(digit - '1')]);
    return std::string();
}

}  // namespace

std::string RobloxPartKey(const SceneNode& node) { return PartKeyOfName(node.name); }

std::string RobloxHumanoidSlot(const SceneNode& node, bool hasHeadBase) {
    return SlotOfKey(PartKeyOfName(node.name), hasHeadBase);
}

std::string RobloxBoneName(std::string_view name, bool hasHeadBase) {
    return SlotOfKey(PartKeyOfName(name), hasHeadBase);
}

RobloxRigInfo DetectRobloxRig(const Scene& scene) {
    RobloxRigInfo info;
    std::set<std::string> r15, r6;
    int32_t rootParts = 0, advanced = 0, attachments = 0, cages = 0;
    for (const SceneNode& node : scene.nodes) {
        const std::string lowerBase = Lower(RobloxBaseName(node.name));
        if (lowerBase == "humanoidrootnode" || lowerBase == "humanoidrootpart") rootParts++;
        if (IsRobloxAttachment(node)) {
            attachments++;
        } else if (IsRobloxCage(node)) {
            cages++;
        } else {
            const std::string key = RobloxPartKey(node);
            if (IsRobloxR15PartName(key)) r15.insert(key);
            if (IsRobloxR6PartName(key)) r6.insert(key);
            if (IsRobloxAdvancedName(key) && !IsRobloxGeo(node)) advanced++;
        }
    }
    const bool r15Evidence = r15.size() >= 8 && (r15.count("lowertorso") || r15.count("uppertorso"));
    const bool r6Evidence = r6.size() >= 5 && r6.count("torso");
    info.score = cages + attachments + 3 * rootParts + static_cast<int32_t>(r15.size() + r6.size());
    info.attachmentCount = attachments;
    info.cageCount = cages;
    info.isRoblox = rootParts > 0 || r15Evidence || r6Evidence ||
                    (cages + attachments >= 2 && r15.size() + r6.size() >= 1) || (cages >= 1 && attachments >= 1);
    if (info.isRoblox) {
        if (r15Evidence)
            info.kind = advanced >= 2 ? "R15 advanced" : "R15";
        else if (r6Evidence)
            info.kind = "R6";
        else
            info.kind = "parts";
    }
    return info;
}

}  // namespace Import
}  // namespace CppProject
