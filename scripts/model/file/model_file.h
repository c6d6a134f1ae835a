// The .zbmodel readers: the model file, its parts and shapes, the vertex key
// conventions, and the bend matrix, bone tail and joints of a part.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

int64_t model_file_load(const VarType& filename, const VarType& resource);
double model_file_load_texture(const VarType& name, const VarType& resource);
double model_file_load_texture_material(const VarType& name, const VarType& resource);
double model_file_load_tex_normal(const VarType& name, const VarType& resource);
int64_t model_file_matrix_map_create(const VarType& file, const VarType& matrix, const VarType& skip);
double model_file_matrix_map_add_part(const VarType& part, const VarType& matrix, const VarType& map,
                                      const VarType& skip);
void model_file_event_destroy(ScriptScope scope);
void model_part_event_destroy(ScriptScope scope);
void model_shape_event_destroy(ScriptScope scope);

// Reads one part entry with `parent` (the model file or a part) as parent:
// the part's id, 0 for an invisible entry, -4 after an error.
int64_t model_file_load_part(ScriptScope scope, const VarType& entry, const VarType& file, const VarType& resource,
                             const VarType& root);
// Reads one shape entry with the part as the calling instance.
int64_t model_file_load_shape(ScriptScope scope, const VarType& entry, const VarType& resource);

int64_t model_vert_order_mark(const VarType& model);
VarType model_vert_pelkwork_moves(const VarType& shape);
int64_t model_vert_order_tav(const VarType& model);

VarType model_part_get_bend_matrix(ScriptScope scope, VarArgs args);
VecType model_part_bone_tail_local(const VarType& part);
double model_part_shape_volume(const VarType& part);
bool model_part_starts_chain(const VarType& part, double depth);
bool model_part_has_taper(const VarType& part);
void model_part_joint_setup(ScriptScope scope);

VarType model_part_get_texture_name(const VarType& part, const VarType& map);
VarType model_part_get_texture_material_name(const VarType& part, const VarType& map);
VarType model_part_get_tex_normal_name(const VarType& part, const VarType& map);

double model_part_fill_shape_vbuffer_map(const VarType& part, const VarType& map, const VarType& alphaMap,
                                         const VecType& bend);
double model_part_fill_shape_vbuffer_map_low(const VarType& part, const VarType& map, const VarType& alphaMap,
                                             const VecType& bend, const VarType& cache);
double model_part_fill_shape_alpha_map(const VarType& part, const VarType& alphaMap, const VarType& resource,
                                       const VarType& nameMap, const VarType& shapeTextures);
// The low-detail bend cache key: the bend in quarter degrees and the shape's
// index, "30_0_-7.5_2", written without the locale.
QString ModelBendCacheKey(const VecType& bend, int64_t index);

// The bend matrix of a part or shape (`self` the calling instance, or -4).
MatrixType ModelBendMatrix(int64_t partId, int64_t self, VecType bend, VecType pivot, const VecType& scale);

namespace ModelFile {

// The part being read: set while a part reader runs, so that shapes and
// child parts reach it.
int64_t ReadDepth();

}  // namespace ModelFile
}  // namespace CppProject
