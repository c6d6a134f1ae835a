// Roblox avatar exports: recognition of the rig from node names, the import
// options, the clean-up of an imported scene and joints for rigid body parts.
#pragma once

#include "runtime/natives/import/scene.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

// What recognition finds and the clean-up completes; owned by the caller.
// Other names used by callers: RobloxRig is this record, detected() is
// isRoblox.
struct RobloxRigInfo {
    bool isRoblox = false;
    std::string kind;  // "R15 advanced", "R15", "R6", "parts"; empty when not Roblox
    int32_t score = 0;  // cages + attachments + 3 x root parts + distinct R15 + distinct R6 names
    double unitMeters = 1.0;  // metres per file unit, set by the clean-up
    double scale = 1.0;       // factor the clean-up applied to the scene
    bool heightGuessed = false;
    float heightFileUnits = 0.0f;
    float heightScaled = 0.0f;
    int32_t attachmentCount = 0;
    int32_t cageCount = 0;
    int32_t humanoidCount = 0;
    int32_t facePoseCount = 0;  // face poses the FBX importer turned into morphs
    bool jointsPlaced = false;
    std::vector<std::string> notes;

    bool& detected() { return isRoblox; }
    bool detected() const { return isRoblox; }
};
using RobloxRig = RobloxRigInfo;

// Clean-up settings of the FBX and OBJ importers. The importers also carry a
// Roblox mode: 1 never recognise, 2 always a Roblox model ("parts" when not
// recognised), anything else recognise automatically.
struct RobloxImportOptions {
    double metersPerStud = 0.28;
    bool keepCages = false;
    bool keepAttachments = false;
    bool facePosesAsMorphs = true;  // read by the FBX importer only
    bool placeJoints = true;

    bool& facePoses() { return facePosesAsMorphs; }
    bool facePoses() const { return facePosesAsMorphs; }
};

namespace Import {

// Name without exporter decoration: text after the last ':', and a ".digits"
// counter cut ("Model:Head.001" -> "Head").
std::string RobloxBaseName(std::string_view name);
// text strictly longer than suffix and ending with it, ASCII case-insensitive;
// suffix is given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
bool IsRobloxAttachment(const SceneNode& node);
bool IsRobloxCage(const SceneNode& node);
bool IsRobloxGeo(const SceneNode& node);
// Lower case with every ' ', '-' and '_' dropped.
std::string SquashName(std::string_view text);
// Base name, "_geo" cut, squashed: "Left_Upper_Arm_Geo" -> "leftupperarm".
std::string RobloxPartKey(const SceneNode& node);
// Humanoid slot name of the node's part key, or "".
std::string RobloxHumanoidSlot(const SceneNode& node, bool hasHeadBase);
// The same for a bare name (callers that have no node at hand).
std::string RobloxBoneName(std::string_view name, bool hasHeadBase = false);
bool IsRobloxR15PartName(std::string_view key);
bool IsRobloxR6PartName(std::string_view key);
bool IsRobloxAdvancedName(std::string_view key);

// Reads the node names only; fills isRoblox, kind, score, attachmentCount and
// cageCount.
RobloxRigInfo DetectRobloxRig(const Scene& scene);

// The wider cage test of the clean-up: a Roblox cage, or an unskinned mesh
// node whose name contains "cage" under an ancestor whose name does too.
bool IsLayeredClothingCage(const Scene& scene, int32_t node);

// Turns a scene known to hold a Roblox model into what the user expects:
// root box dropped, cages and attachments dropped or kept, empty branches
// pruned, joints for rigid parts, humanoid names, studs scaled to metres.
// unitMeters not above 0 counts as 0.01. Never fails; changes go to info.notes.
void CleanRobloxScene(Scene& scene, double unitMeters, const RobloxImportOptions& options, RobloxRigInfo& info);

// Gives unskinned body-part meshes pivots from their boxes and the R15/R6
// hierarchy, keeping every vertex where it was. Leaves the scene untouched
// when the model does not qualify.
void PlaceRigidJoints(Scene& scene, RobloxRigInfo& info);
// Parent part key of a part key in the body hierarchy, or "".
std::string RobloxPartParent(std::string_view key, bool r6);

}  // namespace Import
}  // namespace CppProject
