// NBT, the named-tag tree of Minecraft's files: the tag classes, a reader
// with a key filter (chunk parsing keeps only the keys it uses and skips the
// rest unbuilt), the skipper, the writer, typed compound access and the
// conversion of a compound into a script map.
#pragma once

#include "runtime/core/heap.h"
#include "runtime/core/string_type.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

namespace CppProject {

class Map;
struct VarType;

// Tag ids of the format.
enum NbtTagId : int32_t {
    NbtIdEnd = 0,
    NbtIdByte = 1,
    NbtIdShort = 2,
    NbtIdInt = 3,
    NbtIdLong = 4,
    NbtIdFloat = 5,
    NbtIdDouble = 6,
    NbtIdByteArray = 7,
    NbtIdString = 8,
    NbtIdList = 9,
    NbtIdCompound = 10,
    NbtIdIntArray = 11,
    NbtIdLongArray = 12,
};

// What a reader or a typed getter raises on damaged or unexpected data: the
// message alone; the caller words the warning.
struct NbtError {
    QString message;
};

struct NbtTag {
    int32_t type;
    explicit NbtTag(int32_t id) : type(id) {}
    NbtTag(const NbtTag&) = delete;
    NbtTag& operator=(const NbtTag&) = delete;
    virtual ~NbtTag() = default;
};

template <class T, int32_t Id>
struct NbtScalar : NbtTag {
    T value{};
    NbtScalar() : NbtTag(Id) {}
};
using NbtByte = NbtScalar<int8_t, NbtIdByte>;
using NbtShort = NbtScalar<int16_t, NbtIdShort>;
using NbtInt = NbtScalar<int32_t, NbtIdInt>;
using NbtLong = NbtScalar<int64_t, NbtIdLong>;
using NbtFloat = NbtScalar<float, NbtIdFloat>;
using NbtDouble = NbtScalar<double, NbtIdDouble>;

template <class T, int32_t Id>
struct NbtArray : NbtTag {
    Heap<T> values;
    NbtArray() : NbtTag(Id) {}
};
using NbtByteArray = NbtArray<int8_t, NbtIdByteArray>;
using NbtIntArray = NbtArray<int32_t, NbtIdIntArray>;
using NbtLongArray = NbtArray<int64_t, NbtIdLongArray>;

struct NbtString : NbtTag {
    StringType value;
    NbtString() : NbtTag(NbtIdString) {}
};

// Owns its elements; a slot may be null when another owner took it over.
struct NbtList : NbtTag {
    int32_t elementType = NbtIdEnd;
    Heap<NbtTag*> elements;
    NbtList() : NbtTag(NbtIdList) {}
    ~NbtList() override;
};

// The keys read of each tag kind; an empty filter reads everything.
using NbtKeyFilter = QHash<int32_t, QVector<StringType>>;

class Nbt;

// Owns its values (a null value is skipped by the writer and the destructor).
struct NbtCompound : NbtTag {
    QHash<StringType, NbtTag*> entries;

    NbtCompound() : NbtTag(NbtIdCompound) {}
    // Reads named entries up to the closing End byte.
    explicit NbtCompound(Nbt& reader);
    ~NbtCompound() override;

    // Typed access: the payload, or NbtError with "Key K not found in
    // compound", "Unexpected type of key K compound: <id>" or, for the list
    // getters, "Unexpected list type of key K compound: <element id>".
    int32_t* GetInt(const StringType& key) const;
    StringType* GetString(const StringType& key) const;
    Heap<int8_t>* GetByteArray(const StringType& key) const;
    NbtCompound* GetCompound(const StringType& key) const;
    std::vector<NbtTag*> GetIntList(const StringType& key) const;
    std::vector<NbtTag*> GetCompoundList(const StringType& key) const;
    std::vector<NbtTag*> GetStringList(const StringType& key) const;
    Heap<int64_t>* GetLongArray(const StringType& key) const;
    bool Contains(const StringType& key) const { return Find(key) != nullptr; }
    // The tag id of the key's value, 0 when absent.
    int32_t TypeOf(const StringType& key) const {
        const NbtTag* t = Find(key);
        return t ? t->type : 0;
    }
    // The value under the key, or fallback; never fails.
    NbtTag* Find(const StringType& key, NbtTag* fallback = nullptr) const;
    // A new script map (string keys) of the entries; nested compounds and
    // lists become nested maps and lists the map owns.
    Map* ToMap() const;

  private:
    NbtTag* Typed(const StringType& key, int32_t id) const;
    std::vector<NbtTag*> TypedList(const StringType& key, int32_t elementId) const;
};

// One tag as a script value and its nesting marker (0 plain, 1 map, 2 list).
VarType NbtTagToValue(const NbtTag& tag, int64_t& marker);

// The reader: big-endian over bytes the caller keeps alive. Reading past the
// end is not an error: numbers read there are 0, arrays keep their zero
// fill, and the truncated flag tells the caller the data was cut short.
class Nbt {
  public:
    // Nesting deeper than this (lists and compounds) fails the read.
    static constexpr int kMaxDepth = 512;

    Nbt(const char* data, int64_t size) : data_(reinterpret_cast<const uint8_t*>(data)), size_(size) {}
    explicit Nbt(const QByteArray& data) : Nbt(data.constData(), data.size()) {}

    // Takes a copy of the filter, checks the root entry's id (10, else
    // "Unexpected root tag <id>") and drops its name; the root compound's
    // payload follows.
    void ReadRoot(const NbtKeyFilter& filter);
    // One payload of that kind as a new tag the caller owns.
    NbtTag* ReadTag(int32_t id);
    StringType ReadString();
    void SkipTag(int32_t id);

    uint8_t ReadU8();
    int16_t ReadI16();
    int32_t ReadI32();
    int64_t ReadI64();

    bool truncated() const { return truncated_; }
    int64_t position() const { return pos_; }

    // Writers over a big-endian byte stream; they write payloads and
    // entries, never a root header (a root is 10, the name through
    // WriteString, WriteCompound and the End byte 0). Text longer than
    // 65,535 encoded bytes cannot be stored: the write fails with NbtError.
    static void WriteString(QByteArray& out, const StringType& text);
    static void WriteTag(QByteArray& out, const NbtTag& tag);
    // The entries (no End byte), skipping null values and the excluded keys.
    static void WriteCompound(QByteArray& out, const NbtCompound& compound, const QVector<StringType>& excluded = {});

  private:
    friend struct NbtCompound;
    // A count read before an array or list, bounded by the bytes left: each
    // element takes at least elementBytes bytes.
    int64_t ReadCount(int64_t elementBytes);
    void Skip(int64_t bytes);
    void Enter();
    void Leave() { --depth_; }

    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
    NbtKeyFilter filter_;
    bool prefix_ = false;  // strip a leading "minecraft:" from strings
    bool filtering_ = true;
    bool truncated_ = false;
    int depth_ = 0;
};

// Java's modified UTF-8, in which the format stores text: NUL as C0 80 and
// characters beyond the BMP as two three-byte surrogates.
QString NbtDecodeText(const char* bytes, int64_t length);
QByteArray NbtEncodeText(const QString& text);

}  // namespace CppProject
