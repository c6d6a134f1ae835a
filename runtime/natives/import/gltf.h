// The glTF 2.0 reader of the scene import: ".gltf" files with their buffers
// and binary ".glb" files, read into an Import::Scene.
#pragma once

#include "runtime/natives/import/scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CppProject {
namespace Import {

// Replaces scene with a fresh one and fills it from the file at path (UTF-8).
// True on success. On failure error holds one sentence and scene holds what
// was read before the failure (callers don't use it). Warnings for the user
// land in scene.notes, each distinct line once.
bool LoadGltf(const std::string& path, Scene& scene, std::string& error);

// The same for a file already in memory. name becomes the scene's
// sourcePath; baseDirectory is the folder relative URIs resolve against
// (empty: none, so only data URIs and the GLB chunk can be read).
bool LoadGltfBytes(const uint8_t* data, size_t size, const std::string& name, const std::string& baseDirectory,
                   Scene& scene, std::string& error);

// A column-major 4x4 matrix (element k is row k % 4, column k / 4) split into
// translation, rotation quaternion (x, y, z, w) and scale; a mirror puts a
// negative sign on the x scale. Computed in doubles, stored as floats.
SceneTransform DecomposeMatrix(const double m[16]);

}  // namespace Import
}  // namespace CppProject
