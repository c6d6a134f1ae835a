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
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <unordered_set>
#include <vector>

namespace CppProject {
namespace Import {

// Bytes read from a file: resizing leaves them uninitialised, since the read
// fills them at once (zero-filling first doubled the memory traffic).
template <typename T>
struct GltfNoInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = GltfNoInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using GltfFileBytes = std::vector<uint8_t, GltfNoInitAllocator<uint8_t>>;

// The bytes of one entry of "buffers": its own (an external .bin file or a
// data URI) or a view of the GLB's BIN chunk, which the document's source
// keeps alive for the whole import.
class GltfBuffer {
public:
    GltfBuffer() = default;
    GltfBuffer(const GltfBuffer&) = delete;
    GltfBuffer& operator=(const GltfBuffer&) = delete;
    GltfBuffer(GltfBuffer&&) = default;  // moving a vector keeps its bytes where they are
    GltfBuffer& operator=(GltfBuffer&&) = default;

    static GltfBuffer View(const uint8_t* bytes, size_t size) {
        GltfBuffer b;
        b.data_ = bytes;
        b.size_ = size;
        return b;
    }
    static GltfBuffer Own(GltfFileBytes bytes) {
        GltfBuffer b;
        b.file_ = std::move(bytes);
        b.data_ = b.file_.data();
        b.size_ = b.file_.size();
        return b;
    }
    static GltfBuffer Own(std::vector<uint8_t> bytes) {
        GltfBuffer b;
        b.decoded_ = std::move(bytes);
        b.data_ = b.decoded_.data();
        b.size_ = b.decoded_.size();
        return b;
    }

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }
    uint8_t operator[](size_t i) const { return data_[i]; }

private:
    GltfFileBytes file_;
    std::vector<uint8_t> decoded_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// One import's shared state; lives for the length of one LoadGltf call.
struct GltfDocument {
    QJsonObject root;
    GltfFileBytes source;                       // the file OpenGltfFile read (the GLB's chunks point into it)
    std::vector<GltfBuffer> buffers;            // one per entry of "buffers"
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
// A GLB's BIN chunk is read where it lies: data must outlive the document.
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
bool ReadGltfRegularFile(const QString& path, GltfFileBytes& out, bool* tooLarge);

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
