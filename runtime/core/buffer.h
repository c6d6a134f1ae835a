// Buffer: the script-visible block of bytes with a seek position, written
// and read as typed little-endian values, loaded from and saved to files.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/heap.h"

#include <cstdint>

namespace CppProject {

// Data type codes of buffer reads and writes; any other code is None.
namespace BufferType {
constexpr int64_t U8 = 1;
constexpr int64_t S8 = 2;
constexpr int64_t U16 = 3;
constexpr int64_t S16 = 4;
constexpr int64_t U32 = 5;
constexpr int64_t S32 = 6;
constexpr int64_t None = 7;
constexpr int64_t F32 = 8;
constexpr int64_t F64 = 9;
}  // namespace BufferType

class Buffer : public Asset {
  public:
    // The seek position, a byte offset; scripts may set any value.
    int64_t position = 0;
    // Whether writes past the end grow the buffer (by half its capacity).
    bool growable = false;
    // At least 1; writes round their position up to a multiple of it.
    int64_t alignment = 1;
    // bytes.size: bytes in use (the buffer's size; all defined, new ones
    // zero); bytes.capacity: bytes allocated.
    Heap<uint8_t> bytes;

    // max(size, 0) zero bytes; alignment 1 when the given one is 0 or less.
    Buffer(int64_t size, bool growable, int64_t alignment);
    // A fixed buffer holding the whole file, or empty when it cannot be
    // read (the caller reports that). Takes the name over and releases it.
    explicit Buffer(StringType fileName);
    ~Buffer() override = default;

    int64_t Size() const { return bytes.size; }

    // Writes one value at the position (first rounded up to the alignment
    // and stored back) and advances it by the type's width. False, with no
    // other change, for a negative position or, on a fixed buffer, a value
    // that would pass the end. Codes 1-6 store the low bits of the value as
    // an integer, 8 a float, 9 a double; 7 and unknown codes store nothing.
    bool Write(int64_t type, const VarType& value, int64_t& position);
    // Reads one value at the position (no alignment) and advances it.
    // Integer 0 with the position unchanged when the value would lie outside
    // the buffer, and for code 7 and unknown codes.
    VarType Read(int64_t type, int64_t& position) const;
    // Width in bytes of a type code (0 for 7 and unknown codes).
    static int64_t TypeSize(int64_t type);

    // Replaces the file with the used bytes (whatever the position) through
    // a temporary file and a rename, so a failed save leaves the old file
    // whole. On failure logs "Could not save buffer to <name>: <reason>" and
    // returns false. Takes the name over and releases it.
    bool Save(StringType fileName) const;

  private:
    // Grows the used size to `end` (zero-filling), reallocating by half the
    // capacity when needed.
    void GrowTo(int64_t end);
};

}  // namespace CppProject
