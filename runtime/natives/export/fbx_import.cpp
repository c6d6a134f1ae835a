// FBX import entry and scene assembly: load the file, then nodes, materials,
// meshes, attachments and cameras, the Roblox rig, face poses, animations,
// the lights and NURBS notes and the Roblox clean-up, in that order.
#include "runtime/natives/export/fbx_import.h"

#include "runtime/natives/export/fbx_import_context.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <system_error>

namespace CppProject {

FbxImporter::FbxImporter(const FbxScene& fbxScene, Import::Scene& out, const FbxImportOptions& opts,
                         std::filesystem::path dir)
    : fbx(fbxScene), scene(out), options(opts), folder(std::move(dir)) {
    options.maxBoneWeights = options.maxBoneWeights == 4 ? 4 : 8;
    nodeIndex.assign(fbx.nodes.size(), -1);
    posedBones.assign(fbx.nodes.size(), 0);
}

void FbxImporter::AddWarning(const std::string& text) {
    auto& w = scene.warnings();
    if (std::find(w.begin(), w.end(), text) == w.end()) w.push_back(text);
}

void FbxMatrixToFloats(const FbxMatrix& m, float* out) {
    for (int c = 0; c < 4; ++c) {
        out[4 * c] = float(m.cols[c].x);
        out[4 * c + 1] = float(m.cols[c].y);
        out[4 * c + 2] = float(m.cols[c].z);
        out[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

namespace Import {

namespace {

std::filesystem::path FolderOf(const std::string& path) {
    std::filesystem::path p = std::filesystem::u8path(path);
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    return (ec ? p : abs).parent_path();
}

FbxLoadOptions LoadOptionsFor(const FbxImportOptions& options) {
    FbxLoadOptions lo;
    lo.ignoreAnimation = options.importAnimations == 0;
    lo.ignoreEmbedded = options.importEmbedded == 0;
    return lo;
}

}  // namespace

bool LoadFbx(const std::string& path, Scene& scene, std::string& error, const FbxImportOptions& options,
             FbxImportInfo* info) {
    std::vector<uint8_t> bytes;
    try {
        std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
        if (in) {
            in.seekg(0, std::ios::end);
            std::streamoff size = in.tellg();
            in.seekg(0, std::ios::beg);
            if (size > 0) {
                bytes.resize(size_t(size));
                in.read(reinterpret_cast<char*>(bytes.data()), size);
            }
        }
        if (!in) return ConvertLoadedFbx(nullptr, "The file can't be opened.", path, scene, error, options, info);
    } catch (const std::bad_alloc&) {
        return ConvertLoadedFbx(nullptr, "There isn't enough memory to read it.", path, scene, error, options, info);
    }
    return LoadFbxMemory(bytes.data(), bytes.size(), path, scene, error, options, info);
}

bool LoadFbxMemory(const uint8_t* data, size_t size, const std::string& path, Scene& scene, std::string& error,
                   const FbxImportOptions& options, FbxImportInfo* info) {
    // A file whose arrays pass every bound can still need more memory than there is.
    try {
        FbxScene fbx;
        std::string loadError;
        if (!LoadFbxScene(data, size, LoadOptionsFor(options), fbx, loadError))
            return ConvertLoadedFbx(nullptr, loadError, path, scene, error, options, info);
        return ConvertLoadedFbx(&fbx, std::string(), path, scene, error, options, info);
    } catch (const std::bad_alloc&) {
        return ConvertLoadedFbx(nullptr, "There isn't enough memory to read it.", path, scene, error, options, info);
    }
}

bool ConvertLoadedFbx(const FbxScene* fbx, const std::string& loadError, const std::string& path, Scene& scene,
                      std::string& error, const FbxImportOptions& options, FbxImportInfo* info) {
    scene = Scene();
    scene.name() = path;
    scene.sourceKind() = "fbx";
    if (!fbx) {
        error = "The FBX file can't be read: " + loadError;
        return false;
    }
    if (!fbx->isFbx) {
        error = "The file is not an FBX file.";
        return false;
    }
    error.clear();
    return BuildSceneFromFbx(*fbx, path, scene, options, info);
}

bool BuildSceneFromFbx(const FbxScene& fbx, const std::string& path, Scene& scene, const FbxImportOptions& options,
                       FbxImportInfo* info) {
    FbxImporter im(fbx, scene, options, FolderOf(path));
    for (const std::string& w : fbx.warnings) im.AddWarning("FBX: " + w);

    // Depth first from the root, parents before children in file order; nodes
    // the walk misses follow in the loader's order.
    std::vector<int32_t> order;
    std::vector<uint8_t> visited(fbx.nodes.size(), 0);
    std::vector<int32_t> stack;
    const FbxSceneNode& root = fbx.nodes[fbx.rootNode];
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        int32_t n = stack.back();
        stack.pop_back();
        if (visited[n]) continue;
        visited[n] = 1;
        order.push_back(n);
        const auto& ch = fbx.nodes[n].children;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    for (size_t i = 0; i < fbx.nodes.size(); ++i)
        if (!visited[i] && int32_t(i) != fbx.rootNode) order.push_back(int32_t(i));

    for (int32_t n : order) {
        const FbxSceneNode& fn = fbx.nodes[n];
        im.nodeIndex[fn.typedId] = int32_t(scene.nodes.size());
        SceneNode sn;
        sn.name = fn.name;
        const FbxTransform& t = fn.localTransform;
        sn.translation() = {float(t.translation.x), float(t.translation.y), float(t.translation.z)};
        sn.rotation() = {float(t.rotation.x), float(t.rotation.y), float(t.rotation.z), float(t.rotation.w)};
        sn.scale() = {float(t.scale.x), float(t.scale.y), float(t.scale.z)};
        sn.isJoint() = fn.bone;
        scene.nodes.push_back(std::move(sn));
    }
    for (int32_t n : order) {
        const FbxSceneNode& fn = fbx.nodes[n];
        if (fn.parent >= 0 && fn.parent != fbx.rootNode)
            scene.nodes[im.nodeIndex[fn.typedId]].parent = im.nodeIndex[fbx.nodes[fn.parent].typedId];
    }
    // The scene keeps parents before children; the walk above guarantees it
    // for every node it reached, and the rest hang under the root.
    for (size_t i = 0; i < scene.nodes.size(); ++i)
        if (scene.nodes[i].parent >= int32_t(i)) scene.nodes[i].parent = -1;

    im.materialIndex.assign(fbx.materials.size(), -1);
    for (const FbxMaterial& m : fbx.materials) im.ImportMaterial(m);
    im.meshIndex.assign(fbx.meshes.size(), -1);
    im.skinIndex.assign(fbx.meshes.size(), -1);
    for (const FbxMesh& m : fbx.meshes) im.ImportMesh(m);

    const double pi = 3.141592653589793;
    for (size_t i = 0; i < fbx.nodes.size(); ++i) {
        const FbxSceneNode& fn = fbx.nodes[i];
        if (int32_t(i) == fbx.rootNode) continue;
        int32_t sn = im.nodeIndex[fn.typedId];
        if (fn.mesh >= 0) {
            scene.nodes[sn].mesh = im.meshIndex[fn.mesh];
            scene.nodes[sn].skin = im.skinIndex[fn.mesh];
        }
        if (fn.camera >= 0) {
            const FbxCamera& c = fbx.cameras[fn.camera];
            SceneCamera cam;
            cam.name = fn.name;
            cam.node = sn;
            cam.yfov = 0.8f;
            cam.znear = 0.1f;
            cam.zfar = 1000.0f;
            cam.aspectRatio = 0.0f;
            cam.orthographic = false;
            if (c.orthographic)
                im.AddWarning("The camera \"" + fn.name + "\" is orthographic, it is imported as a perspective camera.");
            if (c.fovY > 0) cam.yfov = float(c.fovY * pi / 180.0);
            if (c.nearPlane > 0) cam.znear = float(c.nearPlane);
            if (c.farPlane > cam.znear) cam.zfar = float(c.farPlane);
            scene.cameras.push_back(std::move(cam));
        }
    }
    for (const SceneSkin& skin : scene.skins)
        for (int32_t j : skin.joints)
            if (j >= 0 && j < int32_t(scene.nodes.size()) && scene.nodes[j].mesh < 0) scene.nodes[j].isJoint() = true;

    RobloxRig rig;
    if (options.robloxMode != 1) {
        rig = DetectRobloxRig(scene);
        if (options.robloxMode == 2 && !rig.detected()) {
            rig.detected() = true;
            rig.kind = "parts";
        }
    }
    std::vector<uint8_t> stackFlags(fbx.animStacks.size(), 0);
    if (rig.detected() && options.robloxCleanup.facePoses()) im.ImportFacePoses(stackFlags, rig);

    int32_t posed = 0;
    for (uint8_t b : im.posedBones) posed += b != 0;
    if (posed > 0)
        im.AddWarning(std::to_string(posed) +
                      " bones are not at the pose their meshes were bound in (the file was saved posed), the meshes "
                      "show that pose.");
    if (options.importAnimations)
        for (size_t s = 0; s < fbx.animStacks.size(); ++s)
            if (!stackFlags[s]) im.ImportAnimation(int32_t(s));
    if (!fbx.lights.empty())
        im.AddWarning("The file has " + std::to_string(fbx.lights.size()) + " lights, which are left out.");
    if (fbx.nurbsCurves > 0 || fbx.nurbsSurfaces > 0) im.AddWarning("NURBS curves and surfaces are left out.");
    if (rig.detected()) {
        double unit = fbx.settings.unitMeters > 0 ? fbx.settings.unitMeters : 0.01;
        CleanRobloxScene(scene, unit, options.robloxCleanup, rig);
    }
    if (info) {
        info->unitMeters = fbx.settings.unitMeters;
        info->framesPerSecond = fbx.settings.framesPerSecond;
        info->posedBoneCount = posed;
        info->rig = rig;
    }
    return true;
}

}  // namespace Import
}  // namespace CppProject
