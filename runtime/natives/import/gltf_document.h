// The steps of the glTF reader and the document record they share: opening
// and checking the container, buffers, accessors, images, materials, meshes
// and animations. LoadGltf (gltf.h) runs them in order.
#pragma once

#include "runtime/natives/import/scene.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace CppProject {
namespace Import {

// One import's shared state; lives for the length of one LoadGltf call.
struct GltfDocument {
    QJsonObject root;
    std::vector<std::vector<uint8_t>> buffers;  // one per entry of "buffers"
    QString baseDirectory;                      // relative URIs resolve here; empty = none
    QString error;                              // the last failure, empty when none
    Scene* scene = nullptr;                     // its notes receive the warnings
    std::unordered_set<std::string> warned;     // lines already in scene->notes
    uint64_t bufferBytes = 0;                   // sum of the buffers' sizes
};

// Largest file (glTF, GLB, buffer) read: JSON text must fit one QByteArray.
constexpr int64_t kGltfMaxFileBytes = 0x7FFFFFFF - 64;

// --- JSON value conventions --------------------------------------------------
// A number truncated toward zero; def when the value is no number or NaN;
// values beyond the 64-bit range saturate (so no cast ever overflows).
int64_t GltfInt(const QJsonValue& v, int64_t def);
double GltfNumber(const QJsonValue& v, double def);
// Whole or a part: t, r, s, colours, factors. Fills out[0..n) from the first
// entries of v when it is an array, non-numbers reading bad; entries missing
// from a short array keep what out holds.
void GltfNumbers(const QJsonValue& v, float* out, int n, double bad);
// Index check: 0 <= i < size.
inline bool GltfInRange(int64_t i, size_t size) { return i >= 0 && static_cast<uint64_t>(i) < size; }

// --- container (gltf_document.cpp) ------------------------------------------
bool OpenGltfFile(const QString& path, GltfDocument& doc);
// OpenGltfFile after the file was read; baseDirectory must be set already.
bool OpenGltfBytes(const uint8_t* data, size_t size, GltfDocument& doc);
// Appends a line to the scene's notes unless the same line is there.
void AddGltfWarning(GltfDocument& doc, const QString& line);
int GltfComponentCount(const QString& type);
int GltfComponentSize(int64_t componentType);
double ReadGltfComponent(const uint8_t* bytes, int64_t componentType, bool normalized);
// Decodes a "data:" URI; mime receives the type it names (may be null).
std::vector<uint8_t> DecodeDataUri(const QString& uri, QString* mime);
// Percent-decodes a URI and joins it to the base directory. Empty when the
// URI is absolute (a root, a drive or a scheme) or climbs with "..", so a file
// can only name what lies in or under its own folder.
QString ResolveGltfUri(const GltfDocument& doc, const QString& uri);
QString PercentDecodeUri(const QString& uri);
// Reads a regular file of at most kGltfMaxFileBytes whole; never opens a FIFO,
// a device or a folder. False (out empty) otherwise; tooLarge tells why.
bool ReadGltfRegularFile(const QString& path, std::vector<uint8_t>& out, bool* tooLarge);

// Reads count elements of a buffer view into values (resized to count x
// components) after checking the whole range against the buffer; false
// without a text when the view or its buffer is missing or the range runs
// past the buffer's end. Nothing is allocated before the check.
bool ReadGltfBufferView(const GltfDocument& doc, int64_t view, int64_t extraOffset, int64_t count, int components,
                        int64_t componentType, bool normalized, std::vector<double>& values);
// Dense and sparse accessor data as doubles (count x components values);
// false with doc.error set.
bool ReadGltfAccessor(GltfDocument& doc, int64_t index, std::vector<double>& values, int& components);
// The accessor named by obj[key]; true with nothing read when the key is absent.
bool ReadGltfAccessorByKey(GltfDocument& doc, const QJsonObject& obj, const QString& key,
                           std::vector<double>& values, int& components);

// --- images and materials (gltf_materials.cpp) --------------------------------
void ReadGltfImages(GltfDocument& doc);
void ReadGltfMaterials(GltfDocument& doc);
int32_t ReadGltfTextureRef(GltfDocument& doc, const QJsonObject& info, const QString& materialName,
                           SceneTextureInfo& ref);
int32_t GltfWrapMode(int64_t wrap);

// --- meshes (gltf_mesh.cpp) ----------------------------------------------------
// Converts mesh `index` into mesh; false with doc.error set or empty.
bool ReadGltfMesh(GltfDocument& doc, int64_t index, const std::vector<double>& nodeWeights, SceneMesh& mesh);

// --- animations (gltf_animation.cpp) -------------------------------------------
// sceneIndex maps every glTF node to its scene node (negative: not imported).
void ReadGltfAnimations(GltfDocument& doc, const std::vector<int32_t>& sceneIndex);

}  // namespace Import
}  // namespace CppProject
