// The native script functions of the editable mesh (mesh_edit_*): lifecycle,
// elements and bulk data, selection, transforms and topology operations, the
// undo history, interactive tools, display buffers and files; the element
// array conversions and the display-buffer and overlay builders behind them.
//
// Every function takes the mesh id first (the two that take no mesh say so),
// has no default arguments and returns its failure value (0, -1, false, an
// empty array or an empty text) when the id names no mesh.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/natives/mesh/edit_mesh.h"

#include <cstdint>
#include <vector>

namespace CppProject {

// ---------------------------------------------------------------------------
// Element arrays.
ArrType FaceVertsToArray(const MeshFace& face);
ArrType VertexToArray(const MeshVert& vert);
// One double per element: Reals and Integers exactly, others through the
// runtime's number conversion (a Boolean 1 or 0, Undefined 0, a text 0 with
// the conversion warning).
std::vector<double> ArrayToReals(const ArrType& array);
// ArrayToReals of a value holding an array (directly or by reference); any
// other value gives an empty list.
std::vector<double> ValueToReals(const VarType& value);
// ValueToReals of argument `index`; past the last argument an empty list.
std::vector<double> ArgToReals(const VarArgs& args, int64_t index);

// ---------------------------------------------------------------------------
// Display buffers and the edit overlay.
struct MeshDisplayParams {
    double u_scale = 1.0;
    double v_scale = 1.0;
    bool flip = false;
    double data_value = 0.0;
    int64_t material = -1;
    double no_uv_u = 0.0;
    double no_uv_v = 0.0;

    static MeshDisplayParams FromReals(const std::vector<double>& values);
};

struct MeshOverlayStyle {
    int64_t edge_color = 0;
    int64_t edge_selected_color = 1351935;
    int64_t vert_color = 0;
    int64_t vert_selected_color = 1351935;
    int64_t face_dot_color = 0;
    int64_t face_dot_selected_color = 1351935;
    int64_t active_color = 16777215;
    int64_t hover_type = -1;
    int64_t hover_index = -1;
    int64_t fill_color = 1351935;
    double fill_alpha = 0.2;

    static MeshOverlayStyle FromReals(const std::vector<double>& values);
    static MeshOverlayStyle FromArray(const ArrType& array) { return FromReals(ArrayToReals(array)); }
};

// The faces as a frozen vertex buffer asset: in display mode every face (or
// one material's), in overlay mode the selected visible faces and the hover
// face. Returns the buffer id, or -1 when no triangle was made (no buffer is
// created then).
int64_t MeshBuildDisplayBuffer(EditMesh& mesh, const MeshMatrix& matrix, const MeshDisplayParams& params,
                               bool overlay, int64_t fill_color, double fill_alpha, int64_t hover_face);
// Draws edges, face dots and vertices from the mesh's projection cache into
// the current 2D target; nothing unless the cache is valid and sized.
void MeshDrawOverlay(const EditMesh& mesh, double offset_x, double offset_y, const MeshOverlayStyle& style);

// ---------------------------------------------------------------------------
// Lifecycle, elements, materials and bulk data.
int64_t mesh_edit_create();
bool mesh_edit_destroy(int64_t id);
bool mesh_edit_exists(int64_t id);
bool mesh_edit_clear(int64_t id);
int64_t mesh_edit_copy(int64_t id);
ArrType mesh_edit_stats(int64_t id);
ArrType mesh_edit_vert_get(int64_t id, int64_t vertex);
bool mesh_edit_vert_set(int64_t id, int64_t vertex, double x, double y, double z);
int64_t mesh_edit_add_vert(int64_t id, double x, double y, double z);
int64_t mesh_edit_add_face(int64_t id, const ArrType& corners, const ArrType& uvs, int64_t material);
ArrType mesh_edit_edge_get(int64_t id, int64_t edge);
ArrType mesh_edit_face_get(int64_t id, int64_t face);
bool mesh_edit_face_uv_set(int64_t id, int64_t face, int64_t corner, double u, double v);
ArrType mesh_edit_face_flags(int64_t id);
ArrType mesh_edit_edge_flags(int64_t id);
int64_t mesh_edit_uvs_set(int64_t id, const ArrType& faces, const ArrType& uvs);
ArrType mesh_edit_selected(int64_t id, int64_t kind);
ArrType mesh_edit_active(int64_t id);
ArrType mesh_edit_materials(int64_t id);
int64_t mesh_edit_material_add(int64_t id, StringType name);
bool mesh_edit_material_rename(int64_t id, int64_t material, StringType name);
int64_t mesh_edit_set_material(int64_t id, int64_t material);
int64_t mesh_edit_set_smooth(int64_t id, bool smooth);
int64_t mesh_edit_mark_edges(int64_t id, int64_t kind, bool on);
ArrType mesh_edit_data(int64_t id);
bool mesh_edit_data_set(int64_t id, const VarType& data);

// ---------------------------------------------------------------------------
// Selection, view and transforms.
int64_t mesh_edit_select_mode(int64_t id, int64_t mode);
bool mesh_edit_select(int64_t id, int64_t kind, int64_t index, bool on);
int64_t mesh_edit_select_all(int64_t id, int64_t action);
int64_t mesh_edit_select_linked(int64_t id);
int64_t mesh_edit_select_loop(int64_t id, int64_t edge, bool extend);
int64_t mesh_edit_select_ring(int64_t id, int64_t edge, bool extend);
int64_t mesh_edit_select_grow(int64_t id, bool grow);
int64_t mesh_edit_select_box(int64_t id, const MatrixType& matrix, double width, double height, double x1, double y1,
                             double x2, double y2, int64_t mode, bool occlude);
int64_t mesh_edit_select_similar(int64_t id, int64_t criterion, double threshold);
int64_t mesh_edit_hide(int64_t id, bool unselected);
int64_t mesh_edit_reveal(int64_t id);
int64_t mesh_edit_project(int64_t id, const MatrixType& matrix, double width, double height, bool occlude);
ArrType mesh_edit_pick(int64_t id, double x, double y, int64_t mode, double radius);
int64_t mesh_edit_nearest_selected(int64_t id, double x, double y);
ArrType mesh_edit_selection_center(int64_t id, int64_t mode);
ArrType mesh_edit_selection_normal(int64_t id);
int64_t mesh_edit_translate(int64_t id, double x, double y, double z);
int64_t mesh_edit_rotate(int64_t id, int64_t axis, double angle, double px, double py, double pz);
int64_t mesh_edit_scale(int64_t id, double sx, double sy, double sz, double px, double py, double pz);
int64_t mesh_edit_transform(int64_t id, const MatrixType& matrix);

// ---------------------------------------------------------------------------
// Topology operations.
int64_t mesh_edit_primitive(int64_t id, StringType kind, const ArrType& params, const MatrixType& matrix);
int64_t mesh_edit_extrude(int64_t id, double amount);
int64_t mesh_edit_duplicate(int64_t id);
int64_t mesh_edit_inset(int64_t id, double thickness, double depth, bool individual);
int64_t mesh_edit_loop_cut(int64_t id, int64_t edge, int64_t cuts);
int64_t mesh_edit_bevel(int64_t id, double width, int64_t segments);
int64_t mesh_edit_subdivide(int64_t id, int64_t cuts);
int64_t mesh_edit_merge(int64_t id, int64_t mode, double distance);
int64_t mesh_edit_dissolve(int64_t id, int64_t mode);
int64_t mesh_edit_delete(int64_t id, int64_t mode);
int64_t mesh_edit_fill(int64_t id);
int64_t mesh_edit_bridge(int64_t id);
int64_t mesh_edit_flip_normals(int64_t id);
int64_t mesh_edit_recalc_normals(int64_t id, bool inside);
int64_t mesh_edit_split(int64_t id);
int64_t mesh_edit_separate(int64_t id, int64_t target);
int64_t mesh_edit_join(int64_t id, int64_t source, const MatrixType& matrix);
int64_t mesh_edit_mirror(int64_t id, int64_t axis, double centre, bool duplicate, double threshold);
int64_t mesh_edit_triangulate(int64_t id);
int64_t mesh_edit_bisect(int64_t id, double px, double py, double pz, double nx, double ny, double nz,
                         bool selected_only);
int64_t mesh_edit_bisect_world(int64_t id, const MatrixType& matrix, double px, double py, double pz, double nx,
                               double ny, double nz, bool selected_only);
int64_t mesh_edit_loose_parts(int64_t id);
ArrType mesh_edit_separate_loose(int64_t id, int64_t limit);

// ---------------------------------------------------------------------------
// Undo history.
bool mesh_edit_undo_push(int64_t id);
bool mesh_edit_undo(int64_t id);
bool mesh_edit_redo(int64_t id);
ArrType mesh_edit_undo_count(int64_t id);

// ---------------------------------------------------------------------------
// Interactive tools.
int64_t mesh_edit_tf_begin(int64_t id, const MatrixType& matrix, bool mirror);
int64_t mesh_edit_tf_apply(int64_t id, int64_t mode, const ArrType& values, double radius, int64_t falloff,
                           bool connected);
bool mesh_edit_tf_end(int64_t id);
// Takes no mesh id.
double mesh_edit_falloff(int64_t falloff, double distance, int64_t seed);
int64_t mesh_edit_snap_prepare(int64_t id, const MatrixType& matrix, double width, double height, bool occlude,
                               bool exclude_selection);
ArrType mesh_edit_snap_find(int64_t id, double x, double y, int64_t kinds, double radius);
bool mesh_edit_snap_end(int64_t id);
ArrType mesh_edit_point_at(int64_t id, const MatrixType& matrix, double width, double height, double x, double y,
                           int64_t kinds, double radius, bool midpoint);
// Takes no mesh id.
ArrType mesh_edit_unproject(const MatrixType& matrix, double width, double height, double x, double y);
int64_t mesh_edit_knife(int64_t id, const MatrixType& matrix, double width, double height, const ArrType& points,
                        bool through);
ArrType mesh_edit_knife_points(int64_t id, const MatrixType& matrix, double width, double height,
                               const ArrType& points, bool through);

// ---------------------------------------------------------------------------
// Display and overlay.
int64_t mesh_edit_vbuffer(int64_t id, const MatrixType& matrix, const ArrType& options);
int64_t mesh_edit_overlay_vbuffer(int64_t id, const MatrixType& matrix, const ArrType& style);
void mesh_edit_draw_overlay(int64_t id, double offset_x, double offset_y, const ArrType& style);

// ---------------------------------------------------------------------------
// Files and text.
StringType mesh_edit_serialize(int64_t id);
bool mesh_edit_deserialize(int64_t id, StringType text);
StringType mesh_edit_load_obj(int64_t id, StringType path);
bool mesh_edit_save_obj(int64_t id, StringType path);
bool mesh_edit_sidecar_save(int64_t id, StringType sidecar_path, StringType obj_path);
bool mesh_edit_sidecar_load(int64_t id, StringType sidecar_path, StringType obj_path);
int64_t mesh_edit_apply_offsets(int64_t id, const ArrType& offsets);
double mesh_edit_normals_check(int64_t id);

// ---------------------------------------------------------------------------
// Shared by the script files: a script matrix as a mesh matrix, and a
// 64-bit count or kind argument brought into 32 bits by clamping (never by
// wrapping, so 2^32 + 1 cannot pass for 1).
MeshMatrix MeshMatrixFrom(const MatrixType& matrix);
int32_t ClampToInt32(int64_t value);

}  // namespace CppProject
