// The LZ4 block codec and the "LZ4Block" stream around it.
#include "runtime/natives/world/lz4.h"

#include <algorithm>
#include <cstring>

namespace CppProject {

namespace {

constexpr int kHeader = 21;
constexpr char kMagic[8] = {'L', 'Z', '4', 'B', 'l', 'o', 'c', 'k'};

int32_t LeI32(const char* p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return int32_t(uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24);
}

void AppendLe32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i)));
}

uint32_t Load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // the format's hash reads little-endian; this machine is
}

// The sequence rules over one block; o ends at the bytes produced.
bool DecodeSequences(const uint8_t* in, int64_t n, uint8_t* out, int64_t m, int64_t& o) {
    int64_t r = 0;
    o = 0;
    while (r < n) {
        const uint8_t token = in[r++];
        int64_t literals = token >> 4;
        if (literals == 15 && !Lz4::ReadLengthBytes(in, n, r, literals)) return false;
        if (literals > n - r || literals > m - o) return false;
        if (o + literals + 16 <= m && r + literals + 16 <= n) {
            // Whole 16-byte steps: the bytes past the end are rewritten later.
            for (int64_t i = 0; i < literals; i += 16) std::memcpy(out + o + i, in + r + i, 16);
        } else {
            std::memcpy(out + o, in + r, size_t(literals));
        }
        r += literals;
        o += literals;
        if (r == n) return true;
        if (n - r < 2) return false;
        const int64_t offset = int64_t(in[r]) | int64_t(in[r + 1]) << 8;
        r += 2;
        if (offset == 0 || offset > o) return false;
        int64_t match = token & 15;
        if (match == 15 && !Lz4::ReadLengthBytes(in, n, r, match)) return false;
        match += 4;
        if (match > m - o) return false;
        const uint8_t* from = out + o - offset;
        if (offset >= 16 && o + match + 16 <= m) {
            for (int64_t i = 0; i < match; i += 16) std::memcpy(out + o + i, from + i, 16);
        } else if (offset >= match) {
            std::memcpy(out + o, from, size_t(match));
        } else if (offset >= 8) {
            // Overlapping by at least 8: each 8-byte step reads bytes already written.
            int64_t i = 0;
            for (; i + 8 <= match; i += 8) std::memcpy(out + o + i, from + i, 8);
            for (; i < match; ++i) out[o + i] = from[i];
        } else {
            for (int64_t i = 0; i < match; ++i) out[o + i] = from[i];  // short overlaps repeat the pattern
        }
        o += match;
    }
    return true;
}

}  // namespace

bool Lz4::ReadLengthBytes(const uint8_t* data, int64_t size, int64_t& position, int64_t& length) {
    while (true) {
        if (position >= size) return false;
        const uint8_t b = data[position++];
        length += b;
        if (b != 255) return true;
    }
}

uint32_t Lz4::Hash(uint32_t fourBytes) { return (fourBytes * 2654435761u) >> 18; }

void Lz4::PutLengthBytes(std::vector<uint8_t>& out, int64_t n) {
    for (; n >= 255; n -= 255) out.push_back(255);
    out.push_back(uint8_t(n));
}

void Lz4::PutSequence(std::vector<uint8_t>& out, const char* literals, int64_t literalLength, int64_t offset,
                      int64_t matchLength) {
    out.push_back(uint8_t(std::min<int64_t>(literalLength, 15) << 4 | std::min<int64_t>(matchLength - 4, 15)));
    if (literalLength >= 15) PutLengthBytes(out, literalLength - 15);
    out.insert(out.end(), literals, literals + literalLength);
    out.push_back(uint8_t(offset & 0xFF));
    out.push_back(uint8_t(offset >> 8));
    if (matchLength - 4 >= 15) PutLengthBytes(out, matchLength - 19);
}

void Lz4::CompressBlock(const char* input, int64_t length, std::vector<uint8_t>& out) {
    out.clear();
    std::vector<int32_t> table(16384, -1);
    int64_t pos = 0, off = 0;
    while (off < length - 12) {
        const uint32_t h = Hash(Load32(input + off));
        const int64_t candidate = table[h];
        table[h] = int32_t(off);
        if (candidate >= 0 && off - candidate <= 65535 && Load32(input + candidate) == Load32(input + off)) {
            int64_t i = 4;
            while (off + i < length - 5 && input[off + i] == input[candidate + i]) ++i;
            PutSequence(out, input + pos, off - pos, off - candidate, i);
            pos = off + i;
            off += i;
        } else {
            off += 1;
        }
    }
    const int64_t n = length - pos;
    out.push_back(uint8_t(std::min<int64_t>(n, 15) << 4));
    if (n >= 15) PutLengthBytes(out, n - 15);
    out.insert(out.end(), input + pos, input + length);
}

bool Lz4::DecompressBlock(const uint8_t* data, int64_t length, uint8_t* out, int64_t capacity) {
    int64_t produced = 0;
    return DecodeSequences(data, length, out, capacity, produced) && produced == capacity;
}

bool Lz4::Decompress(const char* data, int64_t length, QByteArray& out, QString& error) {
    out.clear();
    if (length < 1) {
        error = QStringLiteral("LZ4 stream empty");
        return false;
    }
    int64_t d = 0, blocks = 0;
    bool ended = false;
    bool stopped = true;
    while (length - d >= kHeader) {
        const char* h = data + d;
        if (std::memcmp(h, kMagic, 8) != 0) break;
        const int method = uint8_t(h[8]) & 0xF0, sizeClass = uint8_t(h[8]) & 0x0F;
        const int64_t compressed = LeI32(h + 9), decompressed = LeI32(h + 13);
        if ((method != 0x10 && method != 0x20) || compressed < 0 || decompressed < 0 ||
            decompressed > (int64_t(1) << (sizeClass + 10)) || compressed > length - d - kHeader ||
            (method == 0x10 && compressed != decompressed)) {
            error = QStringLiteral("LZ4 block ") + QString::number(blocks) + QStringLiteral(" has wrong lengths or method");
            return false;
        }
        if (decompressed == 0) {
            ended = true;
        } else {
            if (out.size() + decompressed > kMaxOutputBytes) {
                error = QStringLiteral("LZ4 chunk too big");
                return false;
            }
            const int at = out.size();
            out.resize(int(at + decompressed));
            const auto* payload = reinterpret_cast<const uint8_t*>(h + kHeader);
            auto* target = reinterpret_cast<uint8_t*>(out.data() + at);
            if (method == 0x10) {
                std::memcpy(target, payload, size_t(decompressed));
            } else if (!DecompressBlock(payload, compressed, target, decompressed)) {
                out.resize(at);
                error = QStringLiteral("LZ4 block ") + QString::number(blocks) + QStringLiteral(" damaged");
                return false;
            }
            ++blocks;
            ended = false;
        }
        d += kHeader + compressed;
        if (d >= length) {
            stopped = false;
            break;
        }
    }
    if (stopped && !ended) {
        error = QStringLiteral("LZ4 block header damaged at byte ") + QString::number(d);
        return false;
    }
    if (blocks > 0) return true;
    error = QStringLiteral("LZ4 stream empty");
    return false;
}

QByteArray Lz4::Compress(const QByteArray& input) {
    QByteArray out;
    std::vector<uint8_t> block;
    auto header = [&](char token, int64_t compressed, int64_t decompressed) {
        out.append(kMagic, 8);
        out.append(token);
        AppendLe32(out, uint32_t(compressed));
        AppendLe32(out, uint32_t(decompressed));
        AppendLe32(out, 0);
    };
    for (int64_t at = 0; at < input.size(); at += 65536) {
        const int64_t n = std::min<int64_t>(65536, input.size() - at);
        CompressBlock(input.constData() + at, n, block);
        if (int64_t(block.size()) < n) {
            header(0x26, int64_t(block.size()), n);
            out.append(reinterpret_cast<const char*>(block.data()), int(block.size()));
        } else {
            header(0x16, n, n);
            out.append(input.constData() + at, int(n));
        }
    }
    header(0x16, 0, 0);
    return out;
}

}  // namespace CppProject
