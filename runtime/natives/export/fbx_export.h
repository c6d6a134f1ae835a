// The FBX 7.4 export of an imported scene: options, statistics and the entry
// that builds the document, encodes it (binary or ASCII) and writes the file.
#pragma once

#include "runtime/natives/import/scene.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

struct FbxWriteOptions {
    bool binary = true;        // binary encoding; false: ASCII
    bool centimetres = false;  // lengths x 100 and UnitScaleFactor 1; else lengths as they are and factor 100
    double frameRate = 24.0;   // frames per second; the caller clamps it to [1, 1000]
    std::string creator = "Tav Razezud";
};

// What one export wrote; every field is reset at the start of WriteFbxFile.
struct FbxExportStats {
    int32_t models = 0;
    int32_t skeletonAttributes = 0;
    int32_t geometries = 0;
    int32_t controlPoints = 0;
    int32_t polygons = 0;
    int32_t materials = 0;
    int32_t textures = 0;
    int32_t skins = 0;
    int32_t clusters = 0;
    int32_t blendShapeChannels = 0;
    int32_t animationStacks = 0;
    int32_t animationCurves = 0;
    int32_t animationKeys = 0;
    int32_t embeddedMedia = 0;
    std::vector<std::string> writtenFiles;  // images written beside the FBX file, UTF-8 with '/'
};

// Writes scene to path (UTF-8) as FBX 7.4. On failure returns false with a
// sentence in message; an existing file at path is replaced only once the
// new content has been written whole. stats may be null.
bool WriteFbxFile(std::string_view path, const Import::Scene& scene, std::string& message,
                  const FbxWriteOptions& options, FbxExportStats* stats = nullptr);

// WriteFbxFile with the largest file size it accepts as a parameter, so the
// refusal of oversized files can be shown on small scenes.
bool WriteFbxFileLimited(std::string_view path, const Import::Scene& scene, std::string& message,
                         const FbxWriteOptions& options, FbxExportStats* stats, uint64_t maxBytes);

}  // namespace CppProject
