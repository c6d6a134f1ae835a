// The buffer built-ins: making, loading, saving, resizing and copying byte
// buffers, typed reads and writes at the seek position or an offset, the UTF-8
// append of the JSON writer, a surface's pixels into a buffer, and the camera
// and view built-ins that set the view and projection matrices directly.
#pragma once

#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// A missing or wrong-kind buffer id never raises an error: each built-in
// answers the neutral value given beside it and changes nothing.

// A zero-filled buffer of size bytes (negative: 0), growable exactly when
// type is 1; an alignment of 0 or less is 1.
int64_t buffer_create(int64_t size, int64_t type, int64_t alignment);
// A fixed buffer holding the whole file; -1 when the file does not exist,
// cannot be read or is empty.
int64_t buffer_load(StringType fileName);
// Replaces the file with the used bytes; a failure is logged (Buffer::Save).
void buffer_save(int64_t buffer, StringType fileName);
void buffer_delete(int64_t buffer);
// Used size; 0 for a missing buffer.
int64_t buffer_get_size(int64_t buffer);
// The seek position; -1 for a missing buffer.
int64_t buffer_tell(int64_t buffer);
// base 0: offset; 1: position + offset; 2: size + offset; else unchanged.
// Never clamped (a position outside the buffer makes reads give 0).
void buffer_seek(int64_t buffer, int64_t base, int64_t offset);
// Exactly newSize bytes (negative: 0), the common part kept, new bytes zero;
// the position stays.
void buffer_resize(int64_t buffer, int64_t newSize);
// Typed read at the position, advancing it; Undefined for a missing buffer.
VarType buffer_read(int64_t buffer, int64_t type);
// Typed write at the position (rounded up to the alignment), advancing it;
// 0, or -1 when the buffer is missing or the write fails.
int64_t buffer_write(int64_t buffer, int64_t type, const VarType& value);
// Typed read at offset; the position does not move. Undefined when missing.
VarType buffer_peek(int64_t buffer, int64_t offset, int64_t type);
// Typed write of the integer at offset; the position does not move; failures
// are silent.
void buffer_poke(int64_t buffer, int64_t offset, int64_t type, int64_t value);
// Whole typed values from offset for size bytes, each at the next aligned
// start; stops at the first write that fails (a fixed buffer's end).
void buffer_fill(int64_t buffer, int64_t offset, int64_t type, const VarType& value, int64_t size);
// Copies min(size, source size - source offset) bytes, overlap allowed; a
// growable destination grows to fit, a fixed one cuts the count at its end.
void buffer_copy(int64_t source, int64_t sourceOffset, int64_t size, int64_t destination, int64_t destinationOffset);
// Appends the text's UTF-8 bytes at the position of the JSON writer's output
// buffer (`json_save_buffer`), growing it as needed; nothing without one.
void buffer_write_string(StringType text);
// The buffer becomes exactly width x height x 4 bytes of the surface's
// pixels as RGBA8, top row first; the offset is not used.
void buffer_get_surface(int64_t buffer, int64_t surface, int64_t offset);
// Vertex buffers are never turned into byte buffers: makes nothing, gives 0.
int64_t buffer_from_vertex_buffer(int64_t vertexBuffer, int64_t type, int64_t alignment);

// There are no camera objects: the camera is always the 0 that camera_create
// gives, and view and projection take effect at once through matrix_set.
int64_t camera_create();
void camera_set_view_mat(int64_t camera, MatrixType matrix);
void camera_set_proj_mat(int64_t camera, MatrixType matrix);
// The matrices were applied when set; the view built-ins change nothing.
void camera_apply(int64_t camera);
void camera_set_view_pos(int64_t camera, int64_t x, int64_t y);
void camera_set_view_size(int64_t camera, int64_t width, int64_t height);
void view_set_camera(int64_t view, int64_t camera);
int64_t view_set_port_width(int64_t view, int64_t width);
int64_t view_set_port_height(int64_t view, int64_t height);

}  // namespace CppProject
