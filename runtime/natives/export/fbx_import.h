// The FBX import: an FBX file read by the program's own FBX reader and turned
// into an Import::Scene (nodes, materials and textures, meshes with skins and
// blend shapes, cameras, animations, face poses of dynamic heads).
#pragma once

#include "runtime/natives/import/roblox.h"
#include "runtime/natives/import/scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CppProject {

struct FbxScene;

// Options of one import; every caller passes the defaults.
struct FbxImportOptions {
    uint8_t importAnimations = 1;  // 0 also skips reading animation
    uint8_t importEmbedded = 1;    // 0 also skips reading embedded texture bytes
    int32_t maxBoneWeights = 8;    // 4 keeps 4, anything else means 8
    int32_t robloxMode = 0;        // 0 recognise, 1 never, 2 always a Roblox rig
    int32_t reserved = 0;
    RobloxImportOptions robloxCleanup;
};

// What the self-tests read back after an import.
struct FbxImportInfo {
    double unitMeters = 1.0;
    double framesPerSecond = 0.0;
    int32_t posedBoneCount = 0;
    RobloxRig rig;
};

namespace Import {

// Reads the FBX file at path (UTF-8) into scene, which is reset first. True
// when the scene was built; false with a sentence in error when the file
// can't be read. Problems inside a readable file become scene warnings.
bool LoadFbx(const std::string& path, Scene& scene, std::string& error,
             const FbxImportOptions& options = FbxImportOptions(), FbxImportInfo* info = nullptr);
// The same for a file already in memory; path names it and is the folder its
// texture names are resolved against.
bool LoadFbxMemory(const uint8_t* data, size_t size, const std::string& path, Scene& scene, std::string& error,
                   const FbxImportOptions& options = FbxImportOptions(), FbxImportInfo* info = nullptr);
// Result handling: fbx is the loaded scene or null with loadError holding the
// reader's sentence.
bool ConvertLoadedFbx(const FbxScene* fbx, const std::string& loadError, const std::string& path, Scene& scene,
                      std::string& error, const FbxImportOptions& options, FbxImportInfo* info);
// The assembly on a loaded scene; returns true.
bool BuildSceneFromFbx(const FbxScene& fbx, const std::string& path, Scene& scene, const FbxImportOptions& options,
                       FbxImportInfo* info);

}  // namespace Import
}  // namespace CppProject
