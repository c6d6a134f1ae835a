// The surface built-ins: creating, reading, saving, copying and freeing
// surfaces, the render-target switch with its rate-limited warnings, and the
// read-back hash the render self-tests compare.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>
#include <functional>

namespace CppProject {

class Surface;

int64_t surface_create(int64_t width, int64_t height);
int64_t surface_create_ext2(int64_t width, int64_t height, bool depth = true, bool hdr = false);
bool surface_exists(int64_t id);
void surface_free(int64_t id);
int64_t surface_get_width(int64_t id);
int64_t surface_get_height(int64_t id);
int64_t surface_get_texture(int64_t id);
int64_t surface_get_pixel(int64_t id, int64_t x, int64_t y);
double surface_get_depth(int64_t id, int64_t x, int64_t y);
void surface_clear_depth_cache(int64_t id);
int64_t surface_get_max_size();
void surface_resize(int64_t id, int64_t width, int64_t height);
void surface_save(int64_t id, StringType fileName);
void surface_copy(int64_t destination, int64_t x, int64_t y, int64_t source);
int64_t surface_set_target(int64_t id);
int64_t surface_set_target_ext(int64_t index, int64_t id);
bool surface_reset_target();
StringType render_surface_hash(int64_t id);
// Self-test hooks: a surface of at least limit pixels fails as out of
// memory (0 turns it off); the number of failed resizes.
void surface_out_of_memory_test(int64_t limit);
int64_t surface_out_of_memory_count();

// Vertex buffers: built vertex by vertex, completed once, submitted to the
// vertex batcher any number of times. A bad id does nothing.
int64_t vertex_create_buffer();
void vertex_delete_buffer(int64_t buffer);
void vertex_begin(int64_t buffer, int64_t format);
void vertex_position_3d(int64_t buffer, double x, double y, double z);
void vertex_normal(int64_t buffer, double nx, double ny, double nz);
void vertex_colour(int64_t buffer, int64_t colour, double alpha);
void vertex_texcoord(int64_t buffer, double u, double v);
void vertex_data(int64_t buffer, double a, double b, double value, double c);
void vertex_float3_stub(int64_t buffer, double x, double y, double z);
void vertex_end(int64_t buffer);
void vertex_finish(int64_t buffer);
int64_t vertex_get_count(int64_t buffer);
void vertex_submit(int64_t buffer, int64_t primitiveType, int64_t texture);
void vertex_buffer_set_save_data(int64_t buffer, bool flag);
// One fixed vertex layout exists; these keep the start-up scripts' calls.
int64_t vertex_create_buffer_from_buffer(int64_t dataBuffer, int64_t format);
void vertex_format_begin();
void vertex_format_add_position_3d();
void vertex_format_add_normal();
void vertex_format_add_colour();
void vertex_format_add_texcoord();
void vertex_format_add_custom(int64_t type, int64_t usage);
int64_t vertex_format_end();

// The surface of the window being drawn, which surface_reset_target returns
// to; given by the window code (null until a window exists).
void SetWindowSurfaceSource(std::function<Surface*()> source);
// True while the shared budget of the two render-target warnings allows one
// more this second of the application clock (at most 10 a second).
bool SurfaceTargetWarningAllowed();

}  // namespace CppProject
