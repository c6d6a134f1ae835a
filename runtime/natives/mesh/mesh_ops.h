// Topology and selection operations of the editable mesh: extrude, duplicate,
// inset, loop cut, subdivide, merge, dissolve, delete, fill, bridge, normals,
// join and separate, mirror, triangulate, bisect, bevel, falloff transforms,
// snapping, knife, select similar and loose parts.
//
// Every edit follows one pattern: SnapshotLooseEdges, new elements appended,
// removed ones marked FLAG_DELETED, then Compact and a selection flush. No
// operation reports an error: each returns a count, 0 when nothing fitted.
#pragma once

#include "runtime/natives/mesh/edit_mesh.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace CppProject {

// After an edit that set vertex selection: FlushFromVerts, then, outside vertex
// mode, FlushFromEdges (edge mode) or FlushFromFaces (face mode).
void MeshFlushFromVertsByMode(EditMesh& mesh);

// ---------------------------------------------------------------------------
// Extrude: selected faces as one region along their mean normal by the amount,
// else each selected edge grows a face, else each selected vertex an edge.
// Returns faces + side faces, 2 x edges, or vertices; 0 when nothing selected.
int32_t MeshExtrude(EditMesh& mesh, double amount);

// Copies the selected vertices with their faces and loose edges and moves the
// selection onto the copy. Returns the number of vertices copied.
int32_t MeshDuplicate(EditMesh& mesh);
// Insets the selected faces (as one region, or each on its own) by the
// thickness and pushes them by the depth. Returns the selected face count.
int32_t MeshInset(EditMesh& mesh, double thickness, double depth, bool individual);
// The region step of MeshInset; neither compacts nor touches the selection.
void MeshInsetRegion(EditMesh& mesh, const std::vector<int32_t>& faces, double thickness, double depth);

// ---------------------------------------------------------------------------
// Cut table: per EdgeKey the new vertices made on that edge, ordered from its
// smaller-index end towards its larger-index end.
using MeshCutTable = std::map<EdgeKey, std::vector<int32_t>>;
// Adds count evenly spaced vertices on the edge unless it is in the table.
void MeshSplitEdgeEvenly(EditMesh& mesh, MeshCutTable& table, int32_t edge, int32_t count, int32_t flags);
// A copy of the face with the table's cut vertices inserted into its sides.
MeshFace MeshFaceWithCuts(const MeshFace& face, const MeshCutTable& table);
// Cuts the edge ring of the edge with evenly spaced loops. Returns the number
// of new cross edges selected; 0 for a bad edge, cuts < 1 or no crossed face.
int32_t MeshLoopCut(EditMesh& mesh, int32_t edge, int32_t cuts);
// Splits the selected edges into cuts + 1 pieces and fills full faces with a
// grid, triangle grid or quad fan. Returns the number of selected edges.
int32_t MeshSubdivide(EditMesh& mesh, int32_t cuts);

// ---------------------------------------------------------------------------
// Mode 0 welds all selected vertices at their mean; other modes weld by
// distance into the lowest index. Returns the number merged away.
int32_t MeshMerge(EditMesh& mesh, int32_t mode, double distance);
// Rewrites corners and edge ends through the map, marks merged vertices and
// duplicate faces deleted; does not compact.
void MeshApplyMergeMap(EditMesh& mesh, const std::vector<int32_t>& map);

// Dissolve by mode (-1 by select_mode, 0 vertices, 1 edges, 2 faces).
int32_t MeshDissolve(EditMesh& mesh, int32_t mode);
// Merges every group (faces sharing a group id >= 0) with a single simple
// boundary loop into one face. Returns the faces removed.
int32_t MeshMergeFaceGroups(EditMesh& mesh, const std::vector<int32_t>& group);
// Takes a vertex with exactly two edges out of its faces (or joins its two
// loose edges). True when dissolved.
bool MeshDissolveVertex(EditMesh& mesh, int32_t vertex);

// Deletes by mode: 0 vertices, 1 edges, 2 faces, 3 only faces, 4 only edges
// and faces. Returns the number of selected elements of the mode's kind.
int32_t MeshDelete(EditMesh& mesh, int32_t mode);

// ---------------------------------------------------------------------------
struct EdgeChain {
    std::vector<int32_t> verts;  // walk order; empty for a branching set
    bool closed = false;
    bool complete = false;
};
std::vector<EdgeChain> MeshEdgeChains(const EditMesh& mesh, const std::vector<int32_t>& edges);
std::vector<std::vector<int32_t>> MeshRegionBoundaryLoops(EditMesh& mesh, const std::vector<int32_t>& faces);
// The vertices in angular order around their centre; normal gets the plane normal.
std::vector<int32_t> MeshSortVertsAroundCentre(const EditMesh& mesh, const std::vector<int32_t>& verts, Vec3& normal);
std::vector<double> MeshPlanarFaceUvs(const EditMesh& mesh, const std::vector<int32_t>& corners);
// Flips the new face when its first side with a neighbour runs that side the
// neighbour's way.
void MeshMatchNeighbourWinding(EditMesh& mesh, MeshFace& face);
// Faces from closed selected edge loops, or an edge between two selected
// vertices (result 1), or one face over all selected vertices.
int32_t MeshFill(EditMesh& mesh);
// A band of quads between two selected face-region boundaries or edge chains.
int32_t MeshBridge(EditMesh& mesh);

// ---------------------------------------------------------------------------
int32_t MeshFlipSelected(EditMesh& mesh);
// Makes each region of selected faces consistently wound, facing outward (or
// inward). Returns the flips made.
int32_t MeshRecalcNormals(EditMesh& mesh, bool inside);
// Gives the selected faces their own vertices. Returns the copies made.
int32_t MeshSplit(EditMesh& mesh);

// ---------------------------------------------------------------------------
// Appends filtered elements of source to target through the matrix; a null
// filter is a missing one. vertex_map (when given) receives per source vertex
// its copy's index or -1.
void MeshAppendFrom(EditMesh& target, const EditMesh& source, const MeshMatrix& matrix, uint8_t flag_value,
                    const std::vector<uint8_t>* face_filter, const std::vector<uint8_t>* vert_filter,
                    const std::vector<uint8_t>* edge_filter, std::vector<int32_t>* vertex_map);
void MeshCopyEdgeMarks(EditMesh& target, const EditMesh& source, const std::vector<int32_t>& vertex_map);
// Copies the whole source into the target; returns the source's face count.
int32_t MeshJoin(EditMesh& target, EditMesh& source, const MeshMatrix& matrix);
// Moves the source's selection into the target; returns the faces moved.
int32_t MeshSeparate(EditMesh& source, EditMesh& target);

// ---------------------------------------------------------------------------
int32_t MeshMirror(EditMesh& mesh, int32_t axis, double centre, bool duplicate, double threshold);
int32_t MeshTriangulate(EditMesh& mesh);
int32_t MeshBisect(EditMesh& mesh, Vec3 point, Vec3 normal, bool selected_only);

// ---------------------------------------------------------------------------
// Bevels the selected edges between exactly two faces. Returns the number of
// edges bevelled.
int32_t MeshBevel(EditMesh& mesh, double width, int32_t segments);

// ---------------------------------------------------------------------------
// Proportional-falloff transforms, kept per mesh id between begin and end.
double FalloffWeight(int32_t type, double d, int64_t seed);
// Records the transform; returns the selected visible vertex count or -1 for
// a singular matrix (then an earlier state of the id stays).
int32_t TransformBegin(int64_t id, const EditMesh& mesh, const MeshMatrix& matrix, bool mirror);
// Mode 0 move, 1 rotate, other scale. Returns the vertices moved.
int32_t TransformApply(int64_t id, EditMesh& mesh, int32_t mode, const std::vector<double>& params, double radius,
                       int32_t falloff, bool connected);
bool TransformEnd(int64_t id);

// ---------------------------------------------------------------------------
struct SnapHit {
    int32_t kind = -1;  // 0 vertex, 1 edge, 2 face, -1 nothing
    int32_t index = -1;
    double t = 0.0;
    Vec3 point;
    double screen_x = 0.0, screen_y = 0.0;
    double distance = 0.0;
    double depth = -1e300;
};
// Snapshots the mesh for snapping under the id; returns the visible vertices.
int32_t SnapPrepare(int64_t id, const EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                    bool occlude, bool exclude_selection);
// Query against a projected mesh and its screen vertices; targets 1 vertices,
// 2 edges, 4 faces.
SnapHit SnapFind(const EditMesh& mesh, const std::vector<ScreenVertex>& screen, double x, double y, int32_t targets,
                 double radius, bool midpoint);
// Query against the snapshot recorded for the id (midpoint off).
SnapHit SnapFindRecorded(int64_t id, double x, double y, int32_t targets, double radius);
bool SnapEnd(int64_t id);

// ---------------------------------------------------------------------------
struct KnifePoint {
    int32_t kind = -1;  // 0 vertex, 1 edge, other free
    int32_t index = -1;
    double t = 0.0;
    Vec3 pos;
    ScreenVertex screen;
};
struct KnifeCrossing {
    double path_pos = 0.0;
    FaceEdgePoint point;
    double screen_x = 0.0, screen_y = 0.0;
    bool at_path_point = false;
};
struct KnifeSegment {
    int32_t face = -1;
    KnifeCrossing start, end;
    std::vector<int32_t> inner;
    double sample_x = 0.0, sample_y = 0.0;
};
bool MeshBuildKnifePath(const EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                        bool orthographic, const std::vector<double>& reals, std::vector<KnifePoint>& path);
void KnifePathPointAt(const std::vector<KnifePoint>& path, double pos, double& x, double& y);
std::vector<KnifeSegment> MeshFindKnifeSegments(const EditMesh& mesh, const std::vector<ScreenVertex>& screen,
                                                const std::vector<KnifePoint>& path, bool cut_through,
                                                bool orthographic);
int32_t MeshKnifeCut(EditMesh& mesh, const MeshMatrix& matrix, double width, double height, bool orthographic,
                     std::vector<ScreenVertex>& screen, const std::vector<KnifePoint>& path,
                     const std::vector<KnifeSegment>& segments);
// The whole knife: path, projection, segments, cut; a cut that splits nothing
// puts the mesh back as it was. Returns the splits made.
int32_t MeshKnife(EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                  const std::vector<double>& reals, bool cut_through);
// The preview: per segment start x, start y, end x, end y; empty when the
// path fails.
std::vector<double> MeshKnifePoints(const EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                                    const std::vector<double>& reals, bool cut_through);

// ---------------------------------------------------------------------------
bool SimilarWithinPercent(double reference, double fraction, double value);
Vec3 MeshVertexNormal(EditMesh& mesh, int32_t vertex);
double MeshFaceArea(const EditMesh& mesh, const MeshFace& face);
// Kinds: below 10 faces, 10..19 edges, 20 and above vertices.
int32_t MeshSelectSimilar(EditMesh& mesh, int32_t kind, double threshold);

// Part number per vertex (parts joined by edges, numbered by lowest vertex)
// and the part count.
std::vector<int32_t> MeshLooseParts(EditMesh& mesh, int32_t& count);

}  // namespace CppProject
