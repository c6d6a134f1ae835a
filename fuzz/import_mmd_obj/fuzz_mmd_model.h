// Shared body of the PMX and PMD fuzz targets: read, then convert what reads.
#pragma once

#include "runtime/natives/import/mmd_import.h"

#include <cstddef>
#include <cstdint>

inline void FuzzMmdModel(const uint8_t* data, size_t size, bool pmx)
{
    using namespace CppProject;
    MmdModel model;
    MmdReader reader(data, size);
    std::string error;
    const bool ok = pmx ? Import::ReadPmx(reader, model, error) : Import::ReadPmd(reader, model, error);
    if (!ok || model.bones.size() > 65535)
        return;
    Import::Scene scene;
    MmdExtras extras;
    scene.sourcePath = pmx ? "fuzz.pmx" : "fuzz.pmd";
    // No texture file checks: the fuzzer must not depend on the file system.
    Import::MmdToScene(model, scene, extras, {0.08f, false}, "");
}
