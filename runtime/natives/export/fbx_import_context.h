// The conversion context of one FBX import and the helpers its steps share.
#pragma once

#include "runtime/natives/export/fbx_import.h"
#include "runtime/natives/export/fbx_records.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CppProject {

class FbxImporter {
public:
    FbxImporter(const FbxScene& fbx, Import::Scene& scene, const FbxImportOptions& options,
                std::filesystem::path folder);

    // Appends text to the scene's warnings unless the same text is already there.
    void AddWarning(const std::string& text);

    // Textures.
    int32_t ImportTexture(int32_t texture);
    int32_t PickFileTexture(int32_t texture);
    std::string ResolveTexturePath(const FbxTexture& texture, bool& found);
    std::filesystem::path FindTextureFile(const std::string& fileName);
    std::vector<std::filesystem::path> TextureSearchFolders() const;

    void ImportMaterial(const FbxMaterial& material);
    void ImportMesh(const FbxMesh& mesh);
    // stackFlags: one byte per animation stack; the first is set when face poses were found.
    void ImportFacePoses(std::vector<uint8_t>& stackFlags, RobloxRig& rig);
    void ImportAnimation(int32_t stack);

    const FbxScene& fbx;
    Import::Scene& scene;
    FbxImportOptions options;
    std::filesystem::path folder;
    std::vector<int32_t> nodeIndex, meshIndex, skinIndex, materialIndex;
    std::unordered_map<uint32_t, int32_t> textureById;
    std::unordered_map<std::string, int32_t> textureByKey;
    std::vector<std::pair<std::string, std::filesystem::path>> fileIndex;
    bool fileIndexBuilt = false;
    std::unordered_map<uint32_t, std::vector<std::pair<int32_t, std::string>>> blendChannelTargets;
    std::vector<uint8_t> posedBones;

private:
    void AddVectorChannel(Import::SceneAnimation& anim, int32_t node, const std::vector<FbxBakedVec3>& keys,
                          bool constant, int32_t path, const Import::Vec3& rest, float& maxTime);
};

// Image kind from the content's signature, else from the file name's extension.
std::string ImageMimeType(const uint8_t* bytes, size_t count, const std::string& fileName);
// The text after the last '/' or '\\'.
std::string FileNamePart(const std::string& text);
// The lower-cased extension of the file name part; empty without a '.'.
std::string FileNameExtension(const std::string& text);
// wanted, or wanted + ".2", ".3", ... so that the name is new in the mesh; "Morph" for an empty name.
std::string MakeUniqueMorphName(const Import::SceneMesh& mesh, const std::string& wanted);
// The lowest common ancestor of the joints, or -1.
int32_t FindSkeletonRoot(const Import::Scene& scene, const std::vector<int32_t>& joints);
// An FBX matrix as 16 floats in column order.
void FbxMatrixToFloats(const FbxMatrix& m, float* out);

}  // namespace CppProject
