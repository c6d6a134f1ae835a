// Worlds written by the tests: NBT trees built in code, chunk bytes and
// region files with any compression.
#pragma once

#include "runtime/natives/world/lz4.h"
#include "runtime/natives/world/nbt.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>
#include <memory>
#include <vector>
#include <zlib.h>

namespace CppProject::WorldFixture {

inline StringType S(const char* text) { return StringType::FromCStr(text); }

// A compound tree built by chained calls; the builder owns it until Take.
class Tree {
  public:
    Tree() : root_(new NbtCompound) {}
    Tree& Byte(const char* key, int v) { return Put(key, Scalar<NbtByte>(int8_t(v))); }
    Tree& Int(const char* key, int32_t v) { return Put(key, Scalar<NbtInt>(v)); }
    Tree& Long(const char* key, int64_t v) { return Put(key, Scalar<NbtLong>(v)); }
    Tree& Str(const char* key, const char* v) {
        auto* t = new NbtString;
        t->value = S(v);
        return Put(key, t);
    }
    Tree& Bytes(const char* key, const std::vector<int8_t>& v) { return Put(key, Array<NbtByteArray>(v)); }
    Tree& Longs(const char* key, const std::vector<int64_t>& v) { return Put(key, Array<NbtLongArray>(v)); }
    Tree& Compound(const char* key, Tree child) { return Put(key, child.Take()); }
    Tree& Compounds(const char* key, std::vector<Tree> children) {
        auto* list = new NbtList;
        list->elementType = NbtIdCompound;
        list->elements.Alloc(int64_t(children.size()), true);
        for (size_t i = 0; i < children.size(); ++i) list->elements[int64_t(i)] = children[i].Take();
        return Put(key, list);
    }
    Tree& Doubles(const char* key, const std::vector<double>& values) { return Scalars<NbtDouble>(key, NbtIdDouble, values); }
    Tree& Floats(const char* key, const std::vector<double>& values) { return Scalars<NbtFloat>(key, NbtIdFloat, values); }
    Tree& Ints(const char* key, const std::vector<int32_t>& v) { return Put(key, Array<NbtIntArray>(v)); }
    Tree& Strings(const char* key, const std::vector<const char*>& values) {
        auto* list = new NbtList;
        list->elementType = NbtIdString;
        list->elements.Alloc(int64_t(values.size()), true);
        for (size_t i = 0; i < values.size(); ++i) {
            auto* t = new NbtString;
            t->value = S(values[i]);
            list->elements[int64_t(i)] = t;
        }
        return Put(key, list);
    }
    NbtCompound* Take() { return root_.release(); }
    NbtCompound& Get() { return *root_; }
    // The tree as a root entry: 10, an empty name, the entries, End.
    QByteArray Bytes() const {
        QByteArray out(1, char(10));
        Nbt::WriteString(out, StringType());
        Nbt::WriteCompound(out, *root_);
        out.append(char(0));
        return out;
    }

  private:
    template <class T>
    Tree& Scalars(const char* key, int32_t id, const std::vector<double>& values) {
        auto* list = new NbtList;
        list->elementType = id;
        list->elements.Alloc(int64_t(values.size()), true);
        for (size_t i = 0; i < values.size(); ++i) list->elements[int64_t(i)] = Scalar<T>(values[i]);
        return Put(key, list);
    }
    template <class T, class V>
    static T* Scalar(V v) {
        auto* t = new T;
        t->value = v;
        return t;
    }
    template <class T, class V>
    static T* Array(const std::vector<V>& v) {
        auto* t = new T;
        t->values.Alloc(int64_t(v.size()), true);
        for (size_t i = 0; i < v.size(); ++i) t->values[int64_t(i)] = v[i];
        return t;
    }
    Tree& Put(const char* key, NbtTag* tag) {
        const StringType k = S(key);
        delete root_->entries.value(k, nullptr);
        root_->entries.insert(k, tag);
        return *this;
    }
    std::unique_ptr<NbtCompound> root_;
};

// Palette indices packed as the given format stores them.
inline std::vector<int64_t> Pack(const std::vector<uint16_t>& values, int bits, bool span) {
    std::vector<int64_t> longs;
    if (span) {
        longs.assign((values.size() * bits + 63) / 64, 0);
        for (size_t i = 0; i < values.size(); ++i) {
            const uint64_t bit = i * bits, word = bit / 64, shift = bit % 64;
            longs[word] = int64_t(uint64_t(longs[word]) | uint64_t(values[i]) << shift);
            if (shift + bits > 64) longs[word + 1] = int64_t(uint64_t(longs[word + 1]) | uint64_t(values[i]) >> (64 - shift));
        }
    } else {
        const size_t per = 64 / bits;
        longs.assign((values.size() + per - 1) / per, 0);
        for (size_t i = 0; i < values.size(); ++i)
            longs[i / per] = int64_t(uint64_t(longs[i / per]) | uint64_t(values[i]) << ((i % per) * bits));
    }
    return longs;
}

// A region file: chunk records by entry index, each with its compression byte
// and payload; sector 2 onward.
struct RegionFile {
    struct Record {
        int compression;
        QByteArray payload;
    };
    std::map<int, Record> records;

    void Add(int entry, const QByteArray& nbt, int compression = 2) {
        QByteArray payload;
        if (compression == 2 || compression == 130) {
            uLongf n = compressBound(uLong(nbt.size()));
            payload.resize(int(n));
            compress(reinterpret_cast<Bytef*>(payload.data()), &n, reinterpret_cast<const Bytef*>(nbt.constData()),
                     uLong(nbt.size()));
            payload.resize(int(n));
        } else if (compression == 3) {
            payload = nbt;
        } else if (compression == 4) {
            payload = Lz4::Compress(nbt);
        } else {
            payload = nbt;
        }
        records[entry] = {compression, compression >= 128 ? QByteArray() : payload};
    }
    void Raw(int entry, int compression, const QByteArray& payload) { records[entry] = {compression, payload}; }

    QByteArray Bytes() const {
        QByteArray out(8192, 0);
        int sector = 2;
        for (const auto& [entry, record] : records) {
            QByteArray body;
            const uint32_t length = uint32_t(record.payload.size() + 1);
            for (int i = 3; i >= 0; --i) body.append(char(length >> (8 * i)));
            body.append(char(record.compression));
            body.append(record.payload);
            while (body.size() % 4096) body.append(char(0));
            const int sectors = body.size() / 4096;
            out[entry * 4] = char(sector >> 16);
            out[entry * 4 + 1] = char(sector >> 8);
            out[entry * 4 + 2] = char(sector);
            out[entry * 4 + 3] = char(sectors);
            out.append(body);
            sector += sectors;
        }
        return out;
    }
    bool Write(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(Bytes()) >= 8192;
    }
};

}  // namespace CppProject::WorldFixture
