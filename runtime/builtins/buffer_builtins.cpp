// The buffer built-ins over Buffer: lookups by id, typed access at the
// position or an offset, fills and copies bounded against 64-bit overflow,
// the JSON writer's UTF-8 append, surface read-back and the camera built-ins.
#include "runtime/builtins/buffer_builtins.h"

#include "runtime/builtins/json_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/frame_buffer.h"
#include "runtime/graphics/surface.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace CppProject {

namespace {

Buffer* FindBuffer(int64_t id) { return static_cast<Buffer*>(Asset::Find(id, AssetKey(AssetKind::Buffer))); }

// position + width, or false when the sum does not fit an int64.
bool EndOf(int64_t position, int64_t width, int64_t& end) { return !__builtin_add_overflow(position, width, &end); }

}  // namespace

int64_t buffer_create(int64_t size, int64_t type, int64_t alignment) {
    return (new Buffer(size, type == 1, alignment))->id;
}

int64_t buffer_load(StringType fileName) {
    const QString name = fileName.ToQString();
    if (!QFile::exists(name)) return -1;
    Buffer* buffer = new Buffer(fileName);
    if (buffer->Size() == 0) {
        delete buffer;
        return -1;
    }
    return buffer->id;
}

void buffer_save(int64_t buffer, StringType fileName) {
    if (Buffer* b = FindBuffer(buffer)) b->Save(std::move(fileName));
}

void buffer_delete(int64_t buffer) { delete FindBuffer(buffer); }

int64_t buffer_get_size(int64_t buffer) {
    const Buffer* b = FindBuffer(buffer);
    return b ? b->Size() : 0;
}

int64_t buffer_tell(int64_t buffer) {
    const Buffer* b = FindBuffer(buffer);
    return b ? b->position : -1;
}

void buffer_seek(int64_t buffer, int64_t base, int64_t offset) {
    Buffer* b = FindBuffer(buffer);
    if (!b) return;
    switch (base) {
        case 0:
            b->position = offset;
            break;
        case 1:
            b->position = WrapAdd(b->position, offset);
            break;
        case 2:
            b->position = WrapAdd(b->Size(), offset);
            break;
        default:
            break;
    }
}

void buffer_resize(int64_t buffer, int64_t newSize) {
    if (Buffer* b = FindBuffer(buffer)) b->bytes.Alloc(newSize, true);
}

VarType buffer_read(int64_t buffer, int64_t type) {
    Buffer* b = FindBuffer(buffer);
    if (!b) return VarType();
    return b->Read(type, b->position);
}

int64_t buffer_write(int64_t buffer, int64_t type, const VarType& value) {
    Buffer* b = FindBuffer(buffer);
    if (!b) return -1;
    return b->Write(type, value, b->position) ? 0 : -1;
}

VarType buffer_peek(int64_t buffer, int64_t offset, int64_t type) {
    const Buffer* b = FindBuffer(buffer);
    if (!b) return VarType();
    return b->Read(type, offset);
}

void buffer_poke(int64_t buffer, int64_t offset, int64_t type, int64_t value) {
    if (Buffer* b = FindBuffer(buffer)) b->Write(type, VarType(value), offset);
}

void buffer_fill(int64_t buffer, int64_t offset, int64_t type, const VarType& value, int64_t size) {
    Buffer* b = FindBuffer(buffer);
    const int64_t width = Buffer::TypeSize(type);
    if (!b || offset < 0 || size <= 0 || width == 0) return;
    // A range reaching past the int64 range ends at its top: the fill stops
    // at the first write that cannot be made long before.
    int64_t limit = 0;
    if (!EndOf(offset, size, limit)) limit = INT64_MAX;
    int64_t position = offset;
    for (;;) {
        int64_t start = position;
        if (b->alignment > 1 && start % b->alignment != 0) {
            const int64_t gap = b->alignment - start % b->alignment;
            if (!EndOf(start, gap, start)) return;
        }
        int64_t end = 0;
        if (!EndOf(start, width, end) || end > limit) return;
        if (!b->Write(type, value, start)) return;
        position = start;
    }
}

void buffer_copy(int64_t source, int64_t sourceOffset, int64_t size, int64_t destination, int64_t destinationOffset) {
    const Buffer* from = FindBuffer(source);
    Buffer* to = FindBuffer(destination);
    if (!from || !to || sourceOffset < 0 || destinationOffset < 0 || size <= 0) return;
    // Nothing to copy when the source offset lies at or past its end (the
    // destination is not grown for an empty copy either).
    if (sourceOffset >= from->Size()) return;
    int64_t count = std::min(size, from->Size() - sourceOffset);
    int64_t end = 0;
    if (!EndOf(destinationOffset, count, end)) return;
    if (to->Size() < end) {
        if (to->growable) {
            to->bytes.Alloc(end, true);
        } else {
            count = to->Size() - destinationOffset;
        }
    }
    if (count <= 0) return;
    // The source may be the destination, and its bytes may have moved with
    // the reallocation above: address it only now.
    std::memmove(to->bytes.data + destinationOffset, from->bytes.data + sourceOffset, size_t(count));
}

void buffer_write_string(StringType text) {
    const QByteArray utf8 = text.ToQString().toUtf8();
    text.Clear();
    JsonAppendBytes(utf8.constData(), utf8.size());
}
ZB_SCRIPT(buffer_write_string);

void buffer_get_surface(int64_t buffer, int64_t surface, int64_t offset) {
    Buffer* b = FindBuffer(buffer);
    auto* s = static_cast<Surface*>(Asset::Find(surface, AssetKey(AssetKind::Surface)));
    if (!b || !s) return;
    const int64_t width = std::max(0, s->Width()), height = std::max(0, s->Height());
    b->bytes.Alloc(width * height * 4, true);
    if (width * height > 0) s->frameBuffer->ReadRgba8(b->bytes.data);
}

int64_t buffer_from_vertex_buffer(int64_t vertexBuffer, int64_t type, int64_t alignment) { return 0; }

int64_t camera_create() { return 0; }

void camera_set_view_mat(int64_t camera, MatrixType matrix) { matrix_set(0, std::move(matrix)); }

void camera_set_proj_mat(int64_t camera, MatrixType matrix) { matrix_set(1, std::move(matrix)); }

void camera_apply(int64_t camera) {}
void camera_set_view_pos(int64_t camera, int64_t x, int64_t y) {}
void camera_set_view_size(int64_t camera, int64_t width, int64_t height) {}
void view_set_camera(int64_t view, int64_t camera) {}
int64_t view_set_port_width(int64_t view, int64_t width) { return 0; }
int64_t view_set_port_height(int64_t view, int64_t height) { return 0; }

}  // namespace CppProject
