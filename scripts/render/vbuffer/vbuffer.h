// The scripted vertex buffers: the buffer being built and the vertex state
// that every written vertex takes its colour, alpha and data word from, the
// vertex writer, triangles with a computed normal, the walls of a pixel
// grid's solid, and the buffer lifecycle (start, done, destroy, test, draw).
#pragma once

#include "runtime/core/matrix_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>

namespace CppProject {

// ---- Program-wide state (GUI thread only) -------------------------------

// The buffer being built: set by vbuffer_start, written by every vertex
// writer, never cleared (after vbuffer_done it still names the finished
// buffer). Integer -4 before the first buffer.
extern VarType vbuffer_current;
// The vertex writer's name for the same buffer: one value, two names.
inline VarType& vbuffer_target = vbuffer_current;

// The vertex attribute state read by vertex_add for every vertex; the
// defaults are those vertex_format_startup sets.
extern VarType vattr_color;       // Integer colour red | green << 8 | blue << 16, 16777215
extern VarType vattr_alpha;       // 0..1, 1
extern VarType vattr_wind;        // 0 none, 1 vertical sway only, 2 sway on all axes
extern VarType vattr_wind_zmin;   // wind only strictly above it; -4: no bound
extern VarType vattr_wind_zmax;   // wind only strictly below it; -4: no bound
extern VarType vattr_emissive;    // 0..1, 0
extern VarType vattr_subsurface;  // above 0 marks the vertex (data bit 2), 0
extern VarType vattr_capture;     // a List that also receives every vertex, or -4
extern VarType vattr_format;      // the vertex format handle, 0

// ---- Vertex writer --------------------------------------------------------

// Puts the vertex state into its defaults and logs "Create vertex format".
void vertex_format_startup();
// One vertex into the buffer being built: eight or more arguments are
// (x, y, z, nx, ny, nz, u, v), fewer are (position, normal, uv) vectors.
// The normal is made unit length (a zero normal stays zero); colour, alpha
// and data word come from the vertex state. A missing buffer takes nothing.
void vertex_add(VarArgs args);

// ---- Triangles ------------------------------------------------------------

// One triangle. 15 or more arguments: x1, y1, z1 ... z3, U1, V1 ... V3, then
// flip and a matrix (or -4). Fewer: p1, p2, p3, t1, t2, t3 vectors, then
// per-corner normals N1, N2, N3 (N1 of -4: the computed normal for all
// three; N2 or N3 of -4: N1), flip and a matrix (or -4). The computed normal
// is (p2 - p1) x (p3 - p1).
void vbuffer_add_triangle(VarArgs args);
// The side walls of a one-unit-thick solid from a grid of pixel alphas
// (grid[column][row], rows from the top; only alpha 1 is opaque): every
// opaque pixel gets a wall where its neighbour is not opaque. (grid,
// position) or (grid, position, top, tex_start, tex_size, tex_pixel, scale);
// the front and back faces are the caller's.
void vbuffer_add_pixels(VarArgs args);

// ---- Buffer lifecycle -------------------------------------------------------

// A new empty buffer, made the one being built; its id.
int64_t vbuffer_start();
// Completes the buffer being built (or the buffer given as the optional
// argument) and returns its id, passed through vbuffer_generate_tangents.
VarType vbuffer_done(VarArgs args);
// The buffer to keep in its place: the same value (tangents are made when
// the buffer is completed).
VarType vbuffer_generate_tangents(const VarType& buffer);
// Destroys the buffer; an id that names no vertex buffer does nothing.
void vbuffer_destroy(int64_t buffer);
// True when the buffer has no vertices or the id names no vertex buffer.
bool vbuffer_is_empty(int64_t buffer);
// Draws the buffer (-4: nothing), optionally placed by position, rotation
// (degrees) and scale; the world matrix is restored afterwards. Always false.
bool vbuffer_render(VarArgs args);
// Draws the buffer under the given world matrix, then resets the world
// matrix to the identity.
void vbuffer_render_matrix(int64_t buffer, MatrixType matrix);

namespace VbufferDetail {

// The vertex writer's typed entry: one vertex from plain numbers, the normal
// not yet unit length.
void WriteVertex(double x, double y, double z, const VecType& normal, double u, double v);

}  // namespace VbufferDetail

}  // namespace CppProject
