// The FBX reader: binary records (7.4 32-bit and 7.5 64-bit headers) with raw
// or zlib arrays, and the ASCII form, parsed into FbxNode trees. Every count,
// offset and length is checked against the bytes present before it is used.
#include "runtime/natives/export/fbx_reader.h"

#include <zlib.h>

#include <charconv>
#include <cstring>
#include <limits>

namespace CppProject {

const FbxNode* FbxDocument::Find(std::string_view name) const {
    for (const FbxNode& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

bool IsFbxBinary(const uint8_t* data, size_t size) {
    return size >= 27 && std::memcmp(data, "Kaydara FBX Binary", 18) == 0;
}

namespace {

// ---------------------------------------------------------------- binary

class BinaryParser {
public:
    BinaryParser(const uint8_t* data, size_t size, const FbxReadLimits& limits, std::string& error)
        : d_(data), n_(size), limits_(limits), error_(error) {}

    bool Parse(FbxDocument& doc) {
        doc.binary = true;
        if (n_ < 27 || d_[20] != 0x00 || d_[21] != 0x1A) return Fail("The file has a damaged FBX binary header.");
        doc.version = U32(23);
        wide_ = doc.version >= 7500;
        headerSize_ = wide_ ? 25 : 13;
        return ParseList(27, n_, 0, doc.nodes, true);
    }

private:
    uint32_t U32(uint64_t at) const {
        uint32_t v;
        std::memcpy(&v, d_ + at, 4);
        return v;
    }
    uint64_t U64(uint64_t at) const {
        uint64_t v;
        std::memcpy(&v, d_ + at, 8);
        return v;
    }
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool Damaged(uint64_t at, const char* what) {
        return Fail("The FBX file is damaged: " + std::string(what) + " at byte " + std::to_string(at) + ".");
    }

    bool ParseList(uint64_t begin, uint64_t end, int depth, FbxNodeList& out, bool topLevel) {
        if (depth > limits_.maxDepth)
            return Fail("The FBX file nests its records deeper than " + std::to_string(limits_.maxDepth) + " levels.");
        uint64_t at = begin;
        while (true) {
            if (end - at < headerSize_) {
                // A nested list may end without its null record; the top level needs its end marker.
                if (topLevel) return Damaged(at, "the top-level records don't end with a zero record");
                return true;
            }
            uint64_t endOffset, numProps, propLen;
            if (wide_) {
                endOffset = U64(at);
                numProps = U64(at + 8);
                propLen = U64(at + 16);
            } else {
                endOffset = U32(at);
                numProps = U32(at + 4);
                propLen = U32(at + 8);
            }
            uint8_t nameLen = d_[at + headerSize_ - 1];
            if (endOffset == 0 && numProps == 0 && propLen == 0 && nameLen == 0) return true;
            uint64_t nameAt = at + headerSize_;
            // The end must lie past this record's own header, else the lengths below would wrap.
            if (endOffset < nameAt || endOffset > end) return Damaged(at, "a record ends outside its parent");
            if (nameLen > endOffset - nameAt) return Damaged(at, "a record name runs past its record");
            uint64_t propAt = nameAt + nameLen;
            if (propLen > endOffset - propAt) return Damaged(at, "a record's values run past its record");
            uint64_t propEnd = propAt + propLen;
            // Each value takes at least one byte, so the count is bounded by the bytes.
            if (numProps > propLen) return Damaged(at, "a record claims more values than its bytes hold");
            FbxNode& node = out.Add(std::string(reinterpret_cast<const char*>(d_ + nameAt), nameLen));
            node.properties.reserve(static_cast<size_t>(numProps));
            uint64_t p = propAt;
            for (uint64_t i = 0; i < numProps; ++i)
                if (!ParseProperty(p, propEnd, node)) return false;
            if (p != propEnd) return Damaged(at, "a record's values don't fill their bytes");
            if (propEnd < endOffset && !ParseList(propEnd, endOffset, depth + 1, node.children, false)) return false;
            at = endOffset;
        }
    }

    bool ParseProperty(uint64_t& p, uint64_t end, FbxNode& node) {
        if (p >= end) return Damaged(p, "a value runs past its record");
        char type = static_cast<char>(d_[p]);
        uint64_t at = p + 1;
        uint64_t left = end - at;
        FbxProperty prop;
        prop.type = type;
        switch (type) {
        case 'C':
        case 'B':
            if (left < 1) return Damaged(p, "a value runs past its record");
            prop.intValue = d_[at];
            p = at + 1;
            break;
        case 'Y': {
            if (left < 2) return Damaged(p, "a value runs past its record");
            int16_t v;
            std::memcpy(&v, d_ + at, 2);
            prop.intValue = v;
            p = at + 2;
            break;
        }
        case 'I': {
            if (left < 4) return Damaged(p, "a value runs past its record");
            int32_t v;
            std::memcpy(&v, d_ + at, 4);
            prop.intValue = v;
            p = at + 4;
            break;
        }
        case 'F': {
            if (left < 4) return Damaged(p, "a value runs past its record");
            float v;
            std::memcpy(&v, d_ + at, 4);
            prop.doubleValue = v;
            p = at + 4;
            break;
        }
        case 'D':
            if (left < 8) return Damaged(p, "a value runs past its record");
            std::memcpy(&prop.doubleValue, d_ + at, 8);
            p = at + 8;
            break;
        case 'L':
            if (left < 8) return Damaged(p, "a value runs past its record");
            std::memcpy(&prop.intValue, d_ + at, 8);
            p = at + 8;
            break;
        case 'S':
        case 'R': {
            if (left < 4) return Damaged(p, "a value runs past its record");
            uint64_t len = U32(at);
            if (len > left - 4) return Damaged(p, "a text runs past its record");
            const char* s = reinterpret_cast<const char*>(d_ + at + 4);
            prop.text.assign(s, static_cast<size_t>(len));
            if (type == 'S') {
                size_t sep = prop.text.find(std::string_view("\x00\x01", 2));
                if (sep != std::string::npos) {
                    prop.isObjectName = true;
                    prop.className = prop.text.substr(sep + 2);
                    prop.text.resize(sep);
                }
            }
            p = at + 4 + len;
            break;
        }
        case 'f':
        case 'd':
        case 'l':
        case 'i':
        case 'b':
        case 'c':  // a byte array too (thumbnails written by some exporters)
            if (type == 'c') prop.type = 'b';
            if (!ParseArray(p, end, prop)) return false;
            break;
        default:
            return Damaged(p, "a value of unknown type");
        }
        node.properties.push_back(std::move(prop));
        return true;
    }

    bool ParseArray(uint64_t& p, uint64_t end, FbxProperty& prop) {
        uint64_t at = p + 1;
        if (end - at < 12) return Damaged(p, "an array header runs past its record");
        uint64_t count = U32(at), encoding = U32(at + 4), stored = U32(at + 8);
        at += 12;
        if (stored > end - at) return Damaged(p, "an array runs past its record");
        uint64_t elem = prop.type == 'b' ? 1 : (prop.type == 'f' || prop.type == 'i') ? 4 : 8;
        uint64_t bytes = count * elem;  // count < 2^32, so no overflow in 64 bits
        if (bytes > limits_.maxArrayBytes)
            return Fail("The FBX file holds an array of " + std::to_string(count) + " values, more than the reader accepts.");
        std::vector<uint8_t> inflated;
        const uint8_t* src = d_ + at;
        if (encoding == 0) {
            if (stored != bytes) return Damaged(p, "an array's length doesn't match its count");
        } else if (encoding == 1) {
            // zlib cannot expand more than about 1032:1, so a count beyond that is a lie.
            if (bytes > stored * 1032 + 1024) return Damaged(p, "a compressed array claims more values than it can hold");
            totalArrayBytes_ += bytes;
            if (totalArrayBytes_ > limits_.maxTotalArrayBytes)
                return Fail("The FBX file's arrays are larger than the reader accepts.");
            inflated.resize(static_cast<size_t>(bytes));
            if (!Inflate(src, stored, inflated.data(), bytes)) return Damaged(p, "a compressed array can't be unpacked");
            src = inflated.data();
        } else {
            return Damaged(p, "an array of unknown encoding");
        }
        size_t n = static_cast<size_t>(count);
        switch (prop.type) {
        case 'f':
            prop.floats.resize(n);
            if (n) std::memcpy(prop.floats.data(), src, n * 4);
            break;
        case 'd':
            prop.doubles.resize(n);
            if (n) std::memcpy(prop.doubles.data(), src, n * 8);
            break;
        case 'l':
            prop.longs.resize(n);
            if (n) std::memcpy(prop.longs.data(), src, n * 8);
            break;
        case 'i':
            prop.ints.resize(n);
            if (n) std::memcpy(prop.ints.data(), src, n * 4);
            break;
        case 'b':
            prop.ints.resize(n);
            for (size_t i = 0; i < n; ++i) prop.ints[i] = src[i];
            break;
        }
        p = at + stored;
        return true;
    }

    static bool Inflate(const uint8_t* src, uint64_t srcLen, uint8_t* dst, uint64_t dstLen) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return false;
        z.next_in = const_cast<Bytef*>(src);
        z.avail_in = static_cast<uInt>(srcLen);
        z.next_out = dst;
        z.avail_out = static_cast<uInt>(dstLen);
        int rc = inflate(&z, Z_FINISH);
        bool ok = (rc == Z_STREAM_END || (rc == Z_BUF_ERROR && z.avail_out == 0)) && z.avail_out == 0;
        inflateEnd(&z);
        return ok;
    }

    const uint8_t* d_;
    uint64_t n_;
    const FbxReadLimits& limits_;
    std::string& error_;
    bool wide_ = false;
    uint64_t headerSize_ = 13;
    uint64_t totalArrayBytes_ = 0;
};

// ----------------------------------------------------------------- ASCII

class AsciiParser {
public:
    AsciiParser(const uint8_t* data, size_t size, const FbxReadLimits& limits, std::string& error)
        : s_(reinterpret_cast<const char*>(data)), n_(size), limits_(limits), error_(error) {}

    bool Parse(FbxDocument& doc) {
        doc.binary = false;
        if (n_ >= 10 && std::memcmp(s_, "; FBX ", 6) == 0) {
            // "; FBX 7.4.0 project file": the version from the comment header.
            unsigned a = 0, b = 0, c = 0;
            size_t i = 6;
            auto digits = [&](unsigned& v) {
                while (i < n_ && s_[i] >= '0' && s_[i] <= '9' && v < 100000) v = v * 10 + unsigned(s_[i++] - '0');
            };
            digits(a);
            if (i < n_ && s_[i] == '.') { ++i; digits(b); }
            if (i < n_ && s_[i] == '.') { ++i; digits(c); }
            doc.version = a * 1000 + b * 100 + c * 10;
        }
        if (!ParseList(0, doc.nodes, false)) return false;
        if (doc.nodes.empty()) return Fail("The file is not an FBX file.");
        if (const FbxNode* header = doc.Find("FBXHeaderExtension"))
            if (const FbxNode* v = header->FindChild("FBXVersion"))
                if (!v->properties.empty()) doc.version = static_cast<uint32_t>(v->properties[0].intValue);
        return true;
    }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool Damaged(const char* what) {
        return Fail("The FBX file is damaged: " + std::string(what) + " on line " + std::to_string(Line()) + ".");
    }
    size_t Line() const {
        size_t line = 1;
        for (size_t i = 0; i < p_ && i < n_; ++i) line += s_[i] == '\n';
        return line;
    }
    bool AtEnd() const { return p_ >= n_; }
    void SkipBlanks() {
        while (p_ < n_ && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r')) ++p_;
    }
    void SkipComment() {
        while (p_ < n_ && s_[p_] != '\n') ++p_;
    }
    // Spaces, line ends and comments.
    void SkipAll() {
        while (p_ < n_) {
            char c = s_[p_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++p_;
            else if (c == ';') SkipComment();
            else break;
        }
    }

    bool ParseList(int depth, FbxNodeList& out, bool inBraces) {
        if (depth > limits_.maxDepth)
            return Fail("The FBX file nests its records deeper than " + std::to_string(limits_.maxDepth) + " levels.");
        while (true) {
            SkipAll();
            if (AtEnd()) {
                if (inBraces) return Damaged("the braces don't close");
                return true;
            }
            if (s_[p_] == '}') {
                if (!inBraces) return Damaged("a closing brace has no opening one");
                ++p_;
                return true;
            }
            size_t start = p_;
            while (p_ < n_ && s_[p_] != ':' && s_[p_] != '\n' && s_[p_] != ' ' && s_[p_] != '\t' && s_[p_] != '{' &&
                   s_[p_] != '}' && s_[p_] != ',' && s_[p_] != '"')
                ++p_;
            if (p_ >= n_ || s_[p_] != ':' || p_ == start) return Damaged("a record has no name");
            if (p_ - start > 255) return Damaged("a record name is longer than 255 bytes");
            FbxNode& node = out.Add(std::string(s_ + start, p_ - start));
            ++p_;
            if (!ParseValues(node)) return false;
            SkipBlanks();
            if (p_ < n_ && s_[p_] == '{') {
                ++p_;
                if (!ParseList(depth + 1, node.children, true)) return false;
            }
        }
    }

    bool ParseValues(FbxNode& node) {
        bool needValue = false;  // after a comma, values may continue on the next line
        while (true) {
            if (needValue) SkipAll();
            else SkipBlanks();
            if (AtEnd()) return true;
            char c = s_[p_];
            if (c == '\n' || c == ';' || c == '{' || c == '}') return true;
            if (c == ',') {
                ++p_;
                needValue = true;
                continue;
            }
            needValue = false;
            if (c == '"') {
                if (!ParseString(node)) return false;
            } else if (c == '*') {
                return ParseArray(node);
            } else {
                if (!ParseScalar(node)) return false;
            }
        }
    }

    bool ParseString(FbxNode& node) {
        size_t start = ++p_;
        while (p_ < n_ && s_[p_] != '"') ++p_;
        if (p_ >= n_) return Damaged("a text has no closing quote");
        std::string text(s_ + start, p_ - start);
        ++p_;
        // The writer turns a quote into "&quot;"; everything else is verbatim.
        for (size_t at = text.find("&quot;"); at != std::string::npos; at = text.find("&quot;", at + 1))
            text.replace(at, 6, "\"");
        FbxProperty prop;
        prop.type = 'S';
        prop.text = std::move(text);
        node.properties.push_back(std::move(prop));
        return true;
    }

    static bool IsNumberChar(char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }

    // A number or a bare word (such as the T of "Shading: T").
    bool ParseScalar(FbxNode& node) {
        size_t start = p_;
        while (p_ < n_ && s_[p_] != ',' && s_[p_] != '\n' && s_[p_] != ' ' && s_[p_] != '\t' && s_[p_] != '\r' &&
               s_[p_] != '{' && s_[p_] != '}' && s_[p_] != ';' && s_[p_] != '"')
            ++p_;
        std::string_view tok(s_ + start, p_ - start);
        if (tok.empty()) return Damaged("a value can't be read");
        FbxProperty prop;
        bool numeric = true;
        for (char c : tok) numeric = numeric && IsNumberChar(c);
        if (numeric && ReadNumber(tok, prop)) {
            node.properties.push_back(std::move(prop));
            return true;
        }
        prop.type = 'S';
        prop.text.assign(tok);
        node.properties.push_back(std::move(prop));
        return true;
    }

    static bool ReadNumber(std::string_view tok, FbxProperty& prop) {
        int64_t iv = 0;
        double dv = 0.0;
        bool isDouble = false;
        if (!ParseNumber(tok, tok.find_first_of(".eE") != std::string_view::npos, iv, dv, isDouble)) return false;
        if (!isDouble && iv == 0 && tok.front() == '-') {  // "-0" keeps its sign, as in the binary encoding
            isDouble = true;
            dv = -0.0;
        }
        if (isDouble) {
            prop.type = 'D';
            prop.doubleValue = dv;
        } else {
            prop.type = (iv >= INT32_MIN && iv <= INT32_MAX) ? 'I' : 'L';
            prop.intValue = iv;
        }
        return true;
    }
    // An integer when the text has no '.', 'e' or 'E' and fits in 64 bits, else a double.
    static bool ParseNumber(std::string_view tok, bool isFloat, int64_t& iv, double& dv, bool& isDouble) {
        const char* b = tok.data();
        const char* e = b + tok.size();
        if (b < e && *b == '+') ++b;
        if (!isFloat) {
            auto r = std::from_chars(b, e, iv);
            if (r.ec == std::errc() && r.ptr == e) {
                isDouble = false;
                return true;
            }
        }
        auto r = std::from_chars(b, e, dv);
        if (r.ec != std::errc() || r.ptr != e) return false;
        isDouble = true;
        return true;
    }

    // "*N { a: v, v, ... }": the values are kept as parsed; N is only a hint.
    bool ParseArray(FbxNode& node) {
        ++p_;
        while (p_ < n_ && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
        SkipAll();
        if (p_ >= n_ || s_[p_] != '{') return Damaged("an array has no opening brace");
        ++p_;
        SkipAll();
        std::vector<int64_t> ints;
        std::vector<double> doubles;
        std::vector<size_t> negativeZeros;
        bool isFloat = false;
        if (p_ < n_ && s_[p_] == 'a') {
            ++p_;
            SkipBlanks();
            if (p_ >= n_ || s_[p_] != ':') return Damaged("an array has no values line");
            ++p_;
            while (true) {
                SkipAll();
                if (p_ >= n_) return Damaged("an array has no closing brace");
                if (s_[p_] == ',') { ++p_; continue; }
                if (s_[p_] == '}') break;
                size_t start = p_;
                bool dotted = false;
                for (; p_ < n_ && IsNumberChar(s_[p_]); ++p_) dotted = dotted || s_[p_] == '.' || s_[p_] == 'e' || s_[p_] == 'E';
                if (p_ == start) return Damaged("an array value can't be read");
                int64_t iv = 0;
                double dv = 0.0;
                bool isDouble = false;
                if (!ParseNumber(std::string_view(s_ + start, p_ - start), dotted, iv, dv, isDouble))
                    return Damaged("an array value can't be read");
                // "-0" stays an integer 0 in an integer array but keeps its
                // sign once the array turns out to hold reals.
                const bool negativeZero = !isDouble && iv == 0 && s_[start] == '-';
                if (isDouble && !isFloat) {
                    isFloat = true;
                    doubles.reserve(ints.capacity());
                    for (int64_t x : ints) doubles.push_back(static_cast<double>(x));
                    for (size_t z : negativeZeros) doubles[z] = -0.0;
                    std::vector<int64_t>().swap(ints);
                }
                if (negativeZero && !isFloat) negativeZeros.push_back(ints.size());
                if (isFloat) doubles.push_back(isDouble ? dv : negativeZero ? -0.0 : static_cast<double>(iv));
                else ints.push_back(iv);
            }
        }
        SkipAll();
        if (p_ >= n_ || s_[p_] != '}') return Damaged("an array has no closing brace");
        ++p_;
        FbxProperty prop;
        if (isFloat) {
            prop.type = 'd';
            prop.doubles = std::move(doubles);
        } else {
            bool fits = true;
            for (int64_t x : ints) fits = fits && x >= INT32_MIN && x <= INT32_MAX;
            if (fits) {
                prop.type = 'i';
                prop.ints.assign(ints.begin(), ints.end());
            } else {
                prop.type = 'l';
                prop.longs = std::move(ints);
            }
        }
        node.properties.push_back(std::move(prop));
        return true;
    }

    const char* s_;
    size_t n_;
    size_t p_ = 0;
    const FbxReadLimits& limits_;
    std::string& error_;
};

}  // namespace

bool ReadFbxDocument(const uint8_t* data, size_t size, FbxDocument& doc, std::string& error,
                     const FbxReadLimits& limits) {
    doc = FbxDocument();
    error.clear();
    if (!data || size == 0) {
        error = "The FBX file is empty.";
        return false;
    }
    if (IsFbxBinary(data, size)) return BinaryParser(data, size, limits, error).Parse(doc);
    if (size >= 18 && std::memcmp(data, "Kaydara FBX Binary", 18) == 0) {
        error = "The file has a damaged FBX binary header.";
        return false;
    }
    return AsciiParser(data, size, limits, error).Parse(doc);
}

}  // namespace CppProject
