// LZ4 block streams as region files store chunks of compression type 4: a
// series of blocks, each a 21-byte "LZ4Block" header and its payload (stored
// or one LZ4 block), ended by a block of length 0.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace CppProject {

namespace Lz4 {

// The most one decoded stream (a chunk) may hold.
constexpr int64_t kMaxOutputBytes = int64_t(64) << 20;

// Clears out, then appends every block's content. On failure error holds the
// message ("LZ4 stream empty", "LZ4 block header damaged at byte N",
// "LZ4 block N has wrong lengths or method", "LZ4 block N damaged",
// "LZ4 chunk too big") and out the blocks decoded before it.
bool Decompress(const char* data, int64_t length, QByteArray& out, QString& error);
// The block stream for the input (size class 6, stored where LZ4 does not pay).
QByteArray Compress(const QByteArray& input);
// Decodes one raw LZ4 block; true only when it follows every rule and fills
// exactly capacity bytes.
bool DecompressBlock(const uint8_t* data, int64_t length, uint8_t* out, int64_t capacity);
// One raw LZ4 block for the input (greedy, one candidate per hash slot).
void CompressBlock(const char* input, int64_t length, std::vector<uint8_t>& out);

void PutSequence(std::vector<uint8_t>& out, const char* literals, int64_t literalLength, int64_t offset,
                 int64_t matchLength);
void PutLengthBytes(std::vector<uint8_t>& out, int64_t n);
// Adds length bytes read at position to length; false when the input ends first.
bool ReadLengthBytes(const uint8_t* data, int64_t size, int64_t& position, int64_t& length);
uint32_t Hash(uint32_t fourBytes);

}  // namespace Lz4

}  // namespace CppProject
