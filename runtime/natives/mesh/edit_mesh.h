// The editable polygon mesh of the mesh editor: vertices, explicit edges and
// n-gon faces with their derived adjacency and screen cache, and the registry
// that keeps meshes by id. Every operation of the mesh core works on this.
#pragma once

#include <QString>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

// ---------------------------------------------------------------------------
// Element flag bits; the same bit means the same thing on every element kind.
constexpr int32_t FLAG_SELECTED = 1;
constexpr int32_t FLAG_HIDDEN = 2;
constexpr int32_t EDGE_SEAM = 4;
constexpr int32_t EDGE_SHARP = 8;
constexpr int32_t EDGE_KEEP_LOOSE = 16;  // survives Compact without a face
constexpr int32_t FLAG_DELETED = 32;     // removed by Compact
constexpr int32_t FLAG_TAG = 64;         // scratch mark of one operation

// ---------------------------------------------------------------------------
// 3-vectors of doubles.
struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { a.x += b.x; a.y += b.y; a.z += b.z; return a; }
inline double Vec3Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Vec3Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Vec3Length(Vec3 a) { return std::sqrt(Vec3Dot(a, a)); }
// The unit vector, or (0, 0, 0) when the length is not above 1e-12.
inline Vec3 Vec3Normalize(Vec3 a) {
    double l = Vec3Length(a);
    if (!(l > 1e-12)) return {};
    return {a.x / l, a.y / l, a.z / l};
}
inline Vec3 NormalizeOrZero(Vec3 a) { return Vec3Normalize(a); }

// A 4 x 4 matrix in rows of four applied to row vectors: (x, y, z, 1) * M,
// translation in elements 12 to 14, perspective column in 3, 7, 11, 15.
using MeshMatrix = std::array<double, 16>;
MeshMatrix MeshMatrixIdentity();
// a * b: applies a first, then b.
MeshMatrix MeshMatrixMultiply(const MeshMatrix& a, const MeshMatrix& b);
// The point image (m3, m7, m11, m15 unused).
Vec3 MeshMatrixApply(const MeshMatrix& m, Vec3 p);
MeshMatrix MeshMatrixTranslate(Vec3 t);
// Rotation about axis 0 X, 1 Y, 2 Z (clamped to 0..2) by degrees about a pivot.
MeshMatrix MeshMatrixRotate(int64_t axis, double degrees, Vec3 pivot);
MeshMatrix MeshMatrixScale(Vec3 s, Vec3 pivot);

// ---------------------------------------------------------------------------
// Unordered key of a vertex pair: the smaller index (as signed 32-bit) in the
// high half, the larger in the low half, each as its unsigned bit pattern.
using EdgeKey = uint64_t;
inline EdgeKey EdgeKeyOf(int32_t a, int32_t b) {
    int32_t lo = a < b ? a : b, hi = a < b ? b : a;
    return (uint64_t(uint32_t(lo)) << 32) | uint64_t(uint32_t(hi));
}
// 64-bit FNV-1a over the key's eight bytes, least significant first.
inline uint64_t EdgeKeyHash(EdgeKey k) {
    uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < 8; ++i) {
        h ^= (k >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

// Allocator for large tables probed at random: big blocks are aligned to 2 MB
// and offered huge pages, which spares a page-table walk on nearly every probe.
void* LargeTableAllocateBytes(size_t bytes);  // throws std::bad_alloc
template <class T>
struct LargeTableAllocator {
    using value_type = T;
    LargeTableAllocator() = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(LargeTableAllocateBytes(n * sizeof(T))); }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    bool operator==(const LargeTableAllocator<U>&) const { return true; }
};

// Open-addressing hash map EdgeKey -> i32 (values >= 0) over EdgeKeyHash.
// Insert keeps the first value entered for a key.
class EdgeMap {
public:
    void Clear();
    // Sizes the table for n entries; existing entries are dropped.
    void Reserve(size_t n);
    // Index stored under the key, or -1.
    int32_t Find(EdgeKey key) const;
    // Enters key -> value unless the key is present; true when entered.
    bool Insert(EdgeKey key, int32_t value);
    // The value stored under the key, entering key -> value first when
    // absent; valid until the next insertion.
    int32_t& FindOrInsert(EdgeKey key, int32_t value);
    // The value stored under the key for changing in place, or null.
    int32_t* FindSlot(EdgeKey key);
    // Hints that the key's slot is needed soon (batched lookups).
    void Prefetch(EdgeKey key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)]);
    }
    size_t Size() const { return count_; }

private:
    struct Slot {
        EdgeKey key;
        int32_t value;  // -1 marks an empty slot
    };
    void Grow();
    void Allocate(size_t capacity);
    // The key's first slot: the top bits of the hash, which depend on every
    // byte of the key (FNV-1a's low bits mix poorly).
    size_t Home(EdgeKey key) const { return size_t(EdgeKeyHash(key) >> shift_); }
    std::vector<Slot, LargeTableAllocator<Slot>> slots_;
    size_t mask_ = 0;
    int shift_ = 63;
    size_t count_ = 0;
};

// Per-element lists of indices in one flat store: lists[i] is a read-only
// span of the indices of element i.
struct AdjacencyLists {
    std::vector<int64_t> offsets;  // size() + 1 entries once built
    std::vector<int32_t> items;
    size_t size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
    bool empty() const { return size() == 0; }
    std::span<const int32_t> operator[](size_t i) const {
        return {items.data() + offsets[i], size_t(offsets[i + 1] - offsets[i])};
    }
    void clear() { offsets.clear(); items.clear(); }
};

// ---------------------------------------------------------------------------
// Elements.
struct MeshVert {
    double x = 0.0, y = 0.0, z = 0.0;
    int32_t flags = 0;
    Vec3 Pos() const { return {x, y, z}; }
    void SetPos(Vec3 p) { x = p.x; y = p.y; z = p.z; }
};

struct MeshEdge {
    int32_t vert_a = 0, vert_b = 0;  // in the order the edge was made
    int32_t flags = 0;
};

struct MeshFace {
    std::vector<int32_t> verts;  // corner vertex indices in winding order
    std::vector<double> uvs;     // u, v per corner
    std::vector<Vec3> normals;   // custom corner normals: empty or one per corner
    int32_t material = 0;
    uint8_t smooth = 0;
    uint8_t has_uv = 0;  // the UVs are the face's own, not zero-filled
    uint32_t flags = 0;

    bool IsVisible() const { return (flags & FLAG_HIDDEN) == 0; }
    // First corner holding the vertex, or -1.
    int32_t CornerOf(int32_t vertex) const;
    // Some corner k holds a and corner (k + 1) mod n holds b.
    bool HasSide(int32_t a, int32_t b) const;
    bool HasDirectedEdge(int32_t a, int32_t b) const { return HasSide(a, b); }
    // Reverses the winding in place: corner 0 stays, UVs and custom normals
    // (negated) follow their corners.
    void Flip();

    // Names used by the file formats' code for the same fields.
    int32_t& mat() { return material; }
    int32_t mat() const { return material; }
    uint8_t& has_uvs() { return has_uv; }
    uint8_t has_uvs() const { return has_uv; }
};
using EditMeshVert = MeshVert;
using EditMeshEdge = MeshEdge;
using EditMeshFace = MeshFace;

// Result of Compact: per old vertex its new index, -1 when removed.
using VertexRemap = std::vector<int32_t>;

// A vertex carried to the screen: pixels with y down, a depth key (larger is
// nearer), the perspective weight and whether it lies in front of the camera.
struct ScreenVertex {
    double x = 0.0, y = 0.0, depth = 0.0, weight = 1.0;
    bool visible = false;
};

struct FaceBounds {
    double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
    bool valid = false;
};

// A point on a face boundary: on corner c, or on the side from corner c to
// corner c + 1 at parameter t.
struct FaceEdgePoint {
    bool on_edge = false;
    int32_t corner = 0;
    double t = 0.0;
    // The corner the point stands on, or -1 when it lies inside a side.
    int32_t Corner(int32_t corner_count) const;
    bool SameAs(const FaceEdgePoint& other, int32_t corner_count) const;
};

// Limits a snapshot history may use.
constexpr size_t kMeshUndoMaxSnapshots = 64;
constexpr size_t kMeshUndoByteBudget = size_t(1) << 30;  // 1 GiB of MeshText per mesh

// ---------------------------------------------------------------------------
class EditMesh {
public:
    std::vector<MeshVert> verts;
    std::vector<MeshEdge> edges;
    std::vector<MeshFace> faces;
    std::vector<std::string> materials;  // UTF-8 names
    std::string mtllib;                  // UTF-8
    int32_t select_mode = 1;             // bits: 1 vertex, 2 edge, 4 face
    int32_t active_kind = -1;            // 0 vertex, 1 edge, 2 face, -1 none
    int32_t active_index = -1;
    uint8_t has_custom_normals = 0;

    // Derived adjacency, valid while topology_valid is set. The edge lookup
    // by vertex pair is FindEdge (see EdgeLookup for the map itself).
    uint8_t topology_valid = 0;
    AdjacencyLists edge_faces;  // per edge: faces having it as a side
    AdjacencyLists vert_edges;  // per vertex: edges ending there
    AdjacencyLists vert_faces;  // per vertex: faces with a corner there
    std::vector<uint8_t> edge_was_loose;

    // Projection cache, written only by Project.
    uint8_t projection_valid = 0;
    std::vector<double> vert_screen_x, vert_screen_y;
    std::vector<double> vert_depth;
    std::vector<uint8_t> vert_visible;
    std::vector<uint8_t> vert_projected;
    std::vector<uint8_t> edge_visible;
    std::vector<uint8_t> face_visible;
    std::vector<double> face_screen_x, face_screen_y;
    std::vector<uint8_t> face_projected;

    // MeshText snapshots, oldest first.
    std::vector<std::string> undo_stack;
    std::vector<std::string> redo_stack;

    // Other names of the same members.
    std::vector<std::string>& mats() { return materials; }
    const std::vector<std::string>& mats() const { return materials; }
    std::string& lib() { return mtllib; }
    const std::string& lib() const { return mtllib; }
    int32_t& active_type() { return active_kind; }
    int32_t active_type() const { return active_kind; }
    uint8_t& custom_normals() { return has_custom_normals; }
    uint8_t custom_normals() const { return has_custom_normals; }
    uint8_t& view_valid() { return projection_valid; }
    uint8_t view_valid() const { return projection_valid; }
    const EdgeMap& edge_map() { return EdgeLookup(); }
    std::vector<double>& screen_x() { return vert_screen_x; }
    std::vector<double>& screen_y() { return vert_screen_y; }
    std::vector<double>& screen_depth() { return vert_depth; }
    std::vector<std::string>& undo() { return undo_stack; }
    std::vector<std::string>& redo() { return redo_stack; }

    // --- Data model -------------------------------------------------------
    void RebuildTopology();
    void EnsureTopology() { RebuildTopology(); }
    // Index of the edge joining a and b in either order (the lowest index
    // when several do), or -1. Rebuilds the topology first when needed.
    int32_t FindEdge(int32_t a, int32_t b);
    // The edge lookup map EdgeKey -> lowest edge index, current with the
    // topology. It is filled on first use: FindEdge answers from the short
    // per-vertex edge lists and needs it only around vertices of high degree.
    const EdgeMap& EdgeLookup();
    void SnapshotLooseEdges();
    void RecordLooseEdges() { SnapshotLooseEdges(); }
    int32_t AddVert(Vec3 position, int32_t flags);
    int32_t AddVertex(double x, double y, double z, int32_t flags) { return AddVert({x, y, z}, flags); }
    void AddEdge(int32_t a, int32_t b, int32_t flags);
    int32_t AddMaterial(const std::string& name);
    int32_t FindOrAddMaterial(const std::string& name) { return AddMaterial(name); }
    int32_t EnsureMaterial();
    // Clears topology_valid and projection_valid.
    void InvalidateTopology() { topology_valid = 0; projection_valid = 0; }
    // Replaces the content by an empty mesh, keeping select_mode and history.
    void Clear();

    // --- Topology core ----------------------------------------------------
    VertexRemap Compact();
    int32_t AddFace(const std::vector<int32_t>& corners, const std::vector<double>& uvs,
                    int32_t material, uint8_t smooth, int32_t flags);
    void AddFaceFacing(const std::vector<int32_t>& corners, const std::vector<double>& uvs,
                       Vec3 direction, int32_t material, uint8_t smooth);
    Vec3 FaceNormal(const MeshFace& face) const;  // Newell, length = 2 * area
    Vec3 FaceCentre(const MeshFace& face) const;
    Vec3 FaceCenter(const MeshFace& face) const { return FaceCentre(face); }
    // UV of the point at the corner's position plus the offset.
    void CornerUvAt(const MeshFace& face, int32_t corner, Vec3 offset, double& u, double& v) const;
    void CornerOffsetUv(const MeshFace& face, int32_t corner, Vec3 offset, double& u, double& v) const {
        CornerUvAt(face, corner, offset, u, v);
    }
    void ClearCustomNormals();
    void DropCustomNormals() { ClearCustomNormals(); }

    // --- Primitives -------------------------------------------------------
    // Adds "plane", "grid", "cube", "circle", "cylinder", "cone", "uv_sphere",
    // "ico_sphere" or "torus" placed by the matrix; the new shape becomes the
    // selection. Returns the number of vertices added (0 for an unknown kind).
    int32_t AddPrimitive(std::string_view kind, const std::vector<double>& params, const MeshMatrix& matrix);

    // --- Selection --------------------------------------------------------
    void FlushFromVerts();
    void FlushFromEdges();
    void FlushFromFaces();
    void FlushVertexSelection() { FlushFromVerts(); }
    void FlushEdgeSelection() { FlushFromEdges(); }
    void FlushFaceSelection() { FlushFromFaces(); }
    void FlushSelection();
    void SelectFromEdges();
    void SelectFromFaces();
    void DeselectAll();
    std::vector<int32_t> SelectedVerts() const;
    std::vector<int32_t> SelectedEdges() const;
    std::vector<int32_t> SelectedFaces() const;
    bool SelectElement(int32_t kind, int32_t index, bool select);
    int32_t SelectAll(int32_t action);  // 1 select, 2 invert, else deselect
    int32_t SelectLinked();
    std::vector<int32_t> EdgeLoop(int32_t edge);
    void EdgeRing(int32_t edge, std::vector<int32_t>& ring_edges, std::vector<int32_t>& ring_faces, bool& closed);
    int32_t SelectEdges(const std::vector<int32_t>& list, bool extend);
    int32_t GrowSelection(bool grow);
    int32_t Hide(bool unselected);
    int32_t Reveal();
    // Sets select_mode (1..7, different from the current one) and converts the
    // selection; other values change nothing. Returns the mode now in force.
    int32_t SetSelectMode(int32_t mode);

    // --- Selection transforms ---------------------------------------------
    int32_t TransformSelection(const MeshMatrix& matrix);
    Vec3 SelectionCentre(int32_t mode) const;  // 1 bounding-box middle, else mean
    Vec3 SelectionNormal();

    // --- Triangulation and corner normals ---------------------------------
    // Corner indices of the face, three per triangle.
    std::vector<int32_t> TriangulateFace(const MeshFace& face) const;
    std::vector<Vec3> FaceCornerNormals(int32_t face);
    void AllCornerNormals(std::vector<int64_t>& offsets, std::vector<Vec3>& normals);
    void CornerNormals(std::vector<int64_t>& offsets, std::vector<Vec3>& normals) { AllCornerNormals(offsets, normals); }

    // --- Projection cache, picking and box selection ----------------------
    int32_t Project(const MeshMatrix& m, double width, double height, bool occlude);
    void Pick(double x, double y, int32_t mode, double radius, int32_t& kind, int32_t& index, double& distance) const;
    int32_t SelectBox(const MeshMatrix& m, double width, double height, double x1, double y1, double x2,
                      double y2, int32_t mode, bool occlude);
    bool PointInFace(const MeshFace& face, double x, double y) const;

    // --- Stateless screen projection --------------------------------------
    std::vector<ScreenVertex> ProjectVertices(const MeshMatrix& m, double width, double height, bool orthographic) const;
    std::vector<ScreenVertex> ScreenVerts(const MeshMatrix& m, double width, double height, bool orthographic) const {
        return ProjectVertices(m, width, height, orthographic);
    }
    std::vector<FaceBounds> FaceScreenBounds(const std::vector<ScreenVertex>& screen) const;
    bool PickFacePoint(int32_t face, const std::vector<ScreenVertex>& screen, double x, double y,
                       bool accept_outside, double& depth, Vec3& point, double& u, double& v) const;
    int32_t PickFace(const std::vector<ScreenVertex>& screen, const std::vector<FaceBounds>& bounds, double x,
                     double y, double& depth, Vec3& point) const;

    // --- Text, OBJ, sidecar -----------------------------------------------
    std::string WriteText() const;  // MeshText, first line "zbmesh 1"
    // All or nothing: on failure false and the mesh untouched. The undo and
    // redo stacks always stay.
    bool ReadText(std::string_view text);
    // On failure false with MeshCoreLastError() set; the mesh is untouched.
    bool ReadObj(const QString& path);
    bool WriteObj(const QString& path);
    bool WriteSidecar(const QString& sidecar_path, const QString& obj_path) const;
    bool ReadSidecar(const QString& sidecar_path, const QString& obj_path);

    // --- Statistics -------------------------------------------------------
    // vertices, edges, faces, selected verts/edges/faces, boundary edges,
    // non-manifold edges, isolated verts, loose edges, parts, Euler
    // characteristic, inconsistently wound edges, signed volume.
    std::array<double, 14> Stats();

    // --- Undo history -----------------------------------------------------
    // Pushes the current content; keeps at most kMeshUndoMaxSnapshots and,
    // dropping the oldest first, at most byte_budget bytes (the newest
    // snapshot always stays). Empties redo_stack.
    void UndoPush(size_t byte_budget = kMeshUndoByteBudget);
    bool Undo();
    bool Redo();

private:
    // Fills edge_lookup_ from the edges unless it is current.
    void BuildEdgeLookup();
    EdgeMap edge_lookup_;
    uint8_t edge_lookup_built_ = 0;  // edge_lookup_ matches the current topology
};

// The mesh core's last error text (a whole sentence, empty when none).
std::string& MeshCoreLastError();

// ---------------------------------------------------------------------------
// Free screen-space helpers.
bool InvertMatrix4(const MeshMatrix& in, MeshMatrix& out);
inline bool MeshMat4Invert(const MeshMatrix& in, MeshMatrix& out) { return InvertMatrix4(in, out); }
bool IsOrthographic(const MeshMatrix& m);
ScreenVertex ProjectPoint(const MeshMatrix& m, double width, double height, bool orthographic, Vec3 p);
double PerspectiveEdgeParam(double s, const ScreenVertex& a, const ScreenVertex& b);
bool PointInPolygon2D(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y);
double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by);

// ---------------------------------------------------------------------------
// Meshes by id. Ids come from one counter starting at 1 and are never reused.
class EditMeshRegistry {
public:
    static EditMeshRegistry& Global();
    // Registers a new empty mesh; returns its id.
    int64_t Create();
    // Registers the mesh; returns its id.
    int64_t Add(std::unique_ptr<EditMesh> mesh);
    // Registers a deep copy with empty history and stale derived data; -1
    // when the id names no mesh.
    int64_t Copy(int64_t id);
    EditMesh* Find(int64_t id) const;
    bool Destroy(int64_t id);
    size_t Count() const { return meshes_.size(); }

private:
    std::map<int64_t, std::unique_ptr<EditMesh>> meshes_;
    int64_t next_id_ = 1;
};

// The mesh registered under the id in the process-wide registry, or null.
EditMesh* FindEditMesh(int64_t id);

}  // namespace CppProject
