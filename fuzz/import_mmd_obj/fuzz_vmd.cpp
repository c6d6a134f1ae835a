// Fuzzes the VMD motion import, onto an empty scene and onto a small model.
#include "runtime/natives/import/mmd_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace CppProject;
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    {
        Import::Scene scene;
        MmdExtras extras;
        Import::LoadVmdBytes(bytes, "fuzz.vmd", scene, extras, error);
    }
    Import::Scene scene;
    MmdExtras extras;
    scene.nodes.resize(3);
    scene.nodes[1].name = "センター";
    scene.nodes[1].isBone = true;
    scene.nodes[1].parent = 0;
    scene.nodes[2].mesh = 0;
    scene.meshes.resize(1);
    scene.meshes[0].morphs.resize(1);
    scene.meshes[0].morphs[0].name = "smile";
    Import::SceneIkChain chain;
    chain.effector = 1;
    scene.iks.push_back(chain);
    extras.meshNode = 2;
    Import::LoadVmdBytes(bytes, "fuzz.vmd", scene, extras, error);
    return 0;
}
