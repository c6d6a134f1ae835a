// The scripted primitive meshes. Each opens one vertex buffer, writes its
// triangles (every triangle its own three vertices, colour and data word
// from the vertex state) and returns the finished buffer, which the caller
// owns. No other buffer may be open around a call. Z is up; flags count as
// set when greater than 0. Detail and subdivision from projects are bounded
// so that one shape cannot ask for millions of triangles.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>

namespace CppProject {

// The largest segment count of the round meshes and the deepest icosphere.
constexpr double MaxMeshDetail = 512;
constexpr double MaxIcosphereSubdivision = 6;

// A cube spanning -radius..radius; mapped, the texture is 3 x 2 cells, one
// per face.
VarType vbuffer_create_cube(double radius, const VecType& tex_start, const VecType& tex_end, double tex_hscale,
                            double tex_vscale, const VarType& invert, const VarType& tex_mapped);
// The triangles of shape_cube_triangles (15 numbers each) for these settings.
VarType vbuffer_create_cube_taper(VarArgs args);
// A cone (apex at +radius, base at -radius) and a cylinder of `detail`
// segments around Z.
VarType vbuffer_create_cone(VarArgs args);
VarType vbuffer_create_cylinder(VarArgs args);
// A geodesic sphere: an icosahedron split `subdivision` times.
VarType vbuffer_create_icosphere(VarArgs args);
// A UV sphere of H x V cells.
VarType vbuffer_create_sphere(VarArgs args);
// A torus around Z of S ring and max(S / 2, 4) tube segments.
VarType vbuffer_create_torus(VarArgs args);
// A square of side 2s in the plane y = 0.
VarType vbuffer_create_surface(double s, const VecType& tex_start, const VecType& tex_end, const VarType& flip);
// The tube or ribbon of a path timeline along its sampled spline records.
VarType vbuffer_create_path(const VarType& timeline, const VarType& preview);

// ---- Surface bend ------------------------------------------------------------

// The bends of a surface timeline: flat triples (position %, size %, angle).
ArrType surface_bend_get(const VarType& timeline);
// The bent centre line: points (s, x, z, a) of four reals each.
ArrType surface_bend_profile(double length, const VarType& bends, const VarType& invert, const VarType& detail);
// [position, unit normal] of the surface at profile point i and `across`.
ArrType surface_bend_corner(const ArrType& profile, int64_t i, double across, const VarType& axis, double offset);
VecType surface_bend_texcoord(double s, double across, const VarType& axis, double half, const VecType& tex_start,
                              const VecType& tex_end);
void surface_bend_triangle(const ArrType& c1, const ArrType& c2, const ArrType& c3, const VecType& uv1,
                           const VecType& uv2, const VecType& uv3, const VarType& flip);
VarType vbuffer_create_surface_bend(const VecType& tex_start, const VecType& tex_end, const VarType& flip,
                                    const VarType& axis, const VarType& invert, const VarType& bends,
                                    const VarType& detail);
// [tex_start, tex_end] of a template's texture placement.
ArrType surface_bend_tex(const VarType& temp);
// [minimum, maximum] of the bent surface, or -4 when the timeline is not bent.
VarType surface_bend_bounds(const VarType& timeline);
// Run as the keyframe editor's tab: makes the six number fields of the
// surface bend section (angles "°", positions and sizes "%").
void surface_bend_tab_init(ScriptScope scope);

namespace MeshDetail {

// One triangle through vbuffer_add_triangle's numbers form (face normal
// computed there): corners, texture coordinates, flip.
void Triangle(const double (&p)[9], const double (&uv)[6], bool flip);
// One vertex through the vertex writer: position, normal (made unit
// length), texture coordinate.
void Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v);
// Flag arguments: set when greater than 0 (a String counts as greater).
bool Flag(const VarType& v);
// The texture rectangle given as arguments i and i + 1.
void TexRect(const VarArgs& args, int64_t i, VecType& start, VecType& end);
// Finishes the buffer being built and returns it.
VarType Done();

}  // namespace MeshDetail

}  // namespace CppProject
