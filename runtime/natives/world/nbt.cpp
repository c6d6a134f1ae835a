// The NBT reader, skipper and writer, typed compound access and the
// conversion to script maps.
#include "runtime/natives/world/nbt.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/var_type.h"

#include <cstring>

namespace CppProject {

namespace {

// Bytes of one element of the fixed-size kinds; 0 for the others.
constexpr int64_t kFixedSize[13] = {0, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 0, 0};
// The least bytes one payload of each kind takes (a count or a length, or
// the End byte of an empty compound).
constexpr int64_t kLeastSize[13] = {1, 1, 2, 4, 8, 4, 8, 4, 2, 5, 1, 4, 4};

[[noreturn]] void Fail(const QString& message) { throw NbtError{message}; }

QString Id(int64_t id) { return QString::number(id); }

void PutU8(QByteArray& out, uint8_t v) { out.append(char(v)); }
void PutBig(QByteArray& out, uint64_t v, int bytes) {
    char buf[8];
    for (int i = 0; i < bytes; ++i) buf[i] = char(v >> (8 * (bytes - 1 - i)));
    out.append(buf, bytes);
}

}  // namespace

// ---------------------------------------------------------------- text

QString NbtDecodeText(const char* bytes, int64_t length) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
    QString out;
    out.reserve(int(length));
    auto cont = [&](int64_t i) { return i < length && (s[i] & 0xC0) == 0x80; };
    for (int64_t i = 0; i < length;) {
        const uint8_t c = s[i];
        if (c < 0x80) {
            out.append(QChar(c));
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            out.append(QChar(char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F))));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            // Surrogate halves come one per three bytes and pair up in UTF-16.
            out.append(QChar(char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F))));
            i += 3;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            // Standard UTF-8 of a supplementary character, as some tools write it.
            const char32_t u = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            if (u >= 0x10000 && u <= 0x10FFFF) out.append(QString::fromUcs4(&u, 1));
            else out.append(QChar(0xFFFD));
            i += 4;
        } else {
            out.append(QChar(0xFFFD));
            i += 1;
        }
    }
    return out;
}

QByteArray NbtEncodeText(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0x01 && u <= 0x7F) {
            out.append(char(u));
        } else if (u <= 0x7FF) {  // NUL included: C0 80
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        } else {  // every other unit, surrogate halves one by one
            out.append(char(0xE0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// ---------------------------------------------------------------- tags

NbtList::~NbtList() {
    for (int64_t i = 0; i < elements.size; ++i) delete elements[i];
}

NbtCompound::~NbtCompound() {
    for (NbtTag* value : qAsConst(entries)) delete value;
}

// ---------------------------------------------------------------- reader

uint8_t Nbt::ReadU8() {
    if (pos_ + 1 > size_) {
        truncated_ = true;
        pos_ = size_;
        return 0;
    }
    return data_[pos_++];
}

int16_t Nbt::ReadI16() { return int16_t(uint16_t(ReadU8()) << 8 | ReadU8()); }

int32_t Nbt::ReadI32() {
    if (pos_ + 4 > size_) {
        truncated_ = true;
        pos_ = size_;
        return 0;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

int64_t Nbt::ReadI64() {
    const uint64_t high = uint32_t(ReadI32());
    return int64_t(high << 32 | uint32_t(ReadI32()));
}

void Nbt::Skip(int64_t bytes) {
    if (bytes <= 0) return;
    if (bytes > size_ - pos_) {
        truncated_ = true;
        pos_ = size_;
        return;
    }
    pos_ += bytes;
}

int64_t Nbt::ReadCount(int64_t elementBytes) {
    const int64_t n = ReadI32();
    if (n <= 0) return 0;
    const int64_t fits = (size_ - pos_) / std::max<int64_t>(1, elementBytes);
    if (n > fits) {
        truncated_ = true;
        return fits;
    }
    return n;
}

void Nbt::Enter() {
    if (++depth_ > kMaxDepth) {
        --depth_;
        Fail(QStringLiteral("NBT nested deeper than ") + Id(kMaxDepth) + QStringLiteral(" levels"));
    }
}

void Nbt::ReadRoot(const NbtKeyFilter& filter) {
    filter_ = filter;
    prefix_ = false;
    filtering_ = true;
    const int32_t id = ReadU8();
    if (id != NbtIdCompound) Fail(QStringLiteral("Unexpected root tag ") + Id(id));
    const uint16_t length = uint16_t(ReadI16());
    Skip(length);
}

StringType Nbt::ReadString() {
    int64_t length = uint16_t(ReadI16());
    if (length > size_ - pos_) {
        truncated_ = true;
        length = size_ - pos_;
    }
    const char* bytes = reinterpret_cast<const char*>(data_ + pos_);
    pos_ += length;
    if (prefix_ && length >= 10 && std::memcmp(bytes, "minecraft:", 10) == 0) {
        bytes += 10;
        length -= 10;
    }
    bool ascii = true;
    for (int64_t i = 0; i < length && ascii; ++i) ascii = uint8_t(bytes[i]) - 1u < 0x7Fu;
    StringType s;
    if (ascii) s.Intern(QString::fromLatin1(bytes, int(length)));
    else s.Intern(NbtDecodeText(bytes, length));
    return s;
}

NbtTag* Nbt::ReadTag(int32_t id) {
    switch (id) {
    case NbtIdByte: {
        auto* t = new NbtByte;
        t->value = int8_t(ReadU8());
        return t;
    }
    case NbtIdShort: {
        auto* t = new NbtShort;
        t->value = ReadI16();
        return t;
    }
    case NbtIdInt: {
        auto* t = new NbtInt;
        t->value = ReadI32();
        return t;
    }
    case NbtIdLong: {
        auto* t = new NbtLong;
        t->value = ReadI64();
        return t;
    }
    case NbtIdFloat: {
        auto* t = new NbtFloat;
        const uint32_t bits = uint32_t(ReadI32());
        std::memcpy(&t->value, &bits, 4);
        return t;
    }
    case NbtIdDouble: {
        auto* t = new NbtDouble;
        const uint64_t bits = uint64_t(ReadI64());
        std::memcpy(&t->value, &bits, 8);
        return t;
    }
    case NbtIdByteArray: {
        auto* t = new NbtByteArray;
        const int64_t n = ReadCount(1);
        t->values.Alloc(n, true);
        if (n) std::memcpy(t->values.data, data_ + pos_, size_t(n));
        pos_ += n;
        return t;
    }
    case NbtIdString: {
        auto* t = new NbtString;
        t->value = ReadString();
        return t;
    }
    case NbtIdList: {
        auto* t = new NbtList;
        Enter();
        try {
            t->elementType = int8_t(ReadU8());
            const int32_t element = t->elementType;
            const int64_t n = ReadCount(uint32_t(element) <= 12 ? kLeastSize[element] : 1);
            if (n > 0 && (element < NbtIdByte || element > NbtIdLongArray)) Fail(QStringLiteral("Unknown tag ") + Id(element));
            t->elements.Alloc(n, true);
            for (int64_t i = 0; i < n; ++i) t->elements[i] = ReadTag(element);
        } catch (...) {
            delete t;
            Leave();
            throw;
        }
        Leave();
        return t;
    }
    case NbtIdCompound: {
        Enter();
        NbtCompound* t = nullptr;
        try {
            t = new NbtCompound(*this);
        } catch (...) {
            Leave();
            throw;
        }
        Leave();
        return t;
    }
    case NbtIdIntArray: {
        auto* t = new NbtIntArray;
        const int64_t n = ReadCount(4);
        t->values.Alloc(n, true);
        for (int64_t i = 0; i < n; ++i) t->values[i] = ReadI32();
        return t;
    }
    case NbtIdLongArray: {
        auto* t = new NbtLongArray;
        const int64_t n = ReadCount(8);
        t->values.Alloc(n, true);
        for (int64_t i = 0; i < n; ++i) t->values[i] = ReadI64();
        return t;
    }
    default:
        Fail(QStringLiteral("Unknown tag ") + Id(id));
    }
}

void Nbt::SkipTag(int32_t id) {
    switch (id) {
    case NbtIdByte:
    case NbtIdShort:
    case NbtIdInt:
    case NbtIdLong:
    case NbtIdFloat:
    case NbtIdDouble:
        Skip(kFixedSize[id]);
        return;
    case NbtIdByteArray:
        Skip(ReadCount(1));
        return;
    case NbtIdString:
        Skip(uint16_t(ReadI16()));
        return;
    case NbtIdIntArray:
        Skip(ReadCount(4) * 4);
        return;
    case NbtIdLongArray:
        Skip(ReadCount(8) * 8);
        return;
    case NbtIdList: {
        Enter();
        const int32_t element = int8_t(ReadU8());
        const bool known = element >= NbtIdByte && element <= NbtIdLongArray;
        const int64_t n = ReadCount(known ? kLeastSize[element] : 1);
        if (n > 0 && !known) {
            Leave();
            Fail(QStringLiteral("Unknown tag ") + Id(element));
        }
        if (kFixedSize[known ? element : 0] > 0) {
            Skip(n * kFixedSize[element]);  // 64-bit: n is bounded by the bytes left
        } else {
            try {
                for (int64_t i = 0; i < n; ++i) SkipTag(element);
            } catch (...) {
                Leave();
                throw;
            }
        }
        Leave();
        return;
    }
    case NbtIdCompound: {
        Enter();
        try {
            while (true) {
                const int32_t entry = ReadU8();
                if (entry == NbtIdEnd) break;
                Skip(uint16_t(ReadI16()));
                SkipTag(entry);
            }
        } catch (...) {
            Leave();
            throw;
        }
        Leave();
        return;
    }
    default:
        Fail(QStringLiteral("Unknown tag ") + Id(id));
    }
}

NbtCompound::NbtCompound(Nbt& r) : NbtTag(NbtIdCompound) {
    try {
        while (true) {
            const int32_t id = r.ReadU8();
            if (id == NbtIdEnd) return;  // also where a cut stream ends
            StringType key = r.ReadString();
            const QString& text = key.ToQString();
            if (!text.isEmpty()) {
                if (text == QLatin1String("palette") && id == NbtIdList) {
                    r.prefix_ = true;
                    r.filtering_ = false;
                    NbtTag* value = r.ReadTag(id);
                    r.prefix_ = false;
                    r.filtering_ = true;
                    delete entries.value(key, nullptr);
                    entries.insert(key, value);
                    continue;
                }
                if (text == QLatin1String("palette") || text == QLatin1String("Palette") ||
                    text == QLatin1String("block_entities") || text == QLatin1String("TileEntities")) {
                    r.filtering_ = false;
                    NbtTag* value = r.ReadTag(id);
                    r.filtering_ = true;
                    delete entries.value(key, nullptr);
                    entries.insert(key, value);
                    continue;
                }
                if (text == QLatin1String("Name")) {
                    r.prefix_ = true;
                    NbtTag* value = r.ReadTag(id);
                    r.prefix_ = false;
                    delete entries.value(key, nullptr);
                    entries.insert(key, value);
                    continue;
                }
                if (r.filtering_ && !r.filter_.isEmpty()) {
                    auto keys = r.filter_.constFind(id);
                    if (keys == r.filter_.constEnd() || !keys->contains(key)) {
                        r.SkipTag(id);
                        continue;
                    }
                }
            }
            NbtTag* value = r.ReadTag(id);
            delete entries.value(key, nullptr);
            entries.insert(key, value);
        }
    } catch (...) {
        for (NbtTag* value : qAsConst(entries)) delete value;
        entries.clear();
        throw;
    }
}

// ---------------------------------------------------------------- access

NbtTag* NbtCompound::Find(const StringType& key, NbtTag* fallback) const {
    if (entries.isEmpty()) return fallback;
    auto it = entries.constFind(key);
    return it == entries.constEnd() ? fallback : it.value();
}

NbtTag* NbtCompound::Typed(const StringType& key, int32_t id) const {
    NbtTag* value = Find(key);
    if (!value) Fail(QStringLiteral("Key ") + key.ToQString() + QStringLiteral(" not found in compound"));
    if (value->type != id)
        Fail(QStringLiteral("Unexpected type of key ") + key.ToQString() + QStringLiteral(" compound: ") + Id(value->type));
    return value;
}

std::vector<NbtTag*> NbtCompound::TypedList(const StringType& key, int32_t elementId) const {
    auto* list = static_cast<NbtList*>(Typed(key, NbtIdList));
    if (list->elements.size == 0) return {};
    if (list->elementType != elementId)
        Fail(QStringLiteral("Unexpected list type of key ") + key.ToQString() + QStringLiteral(" compound: ") +
             Id(list->elementType));
    return std::vector<NbtTag*>(list->elements.data, list->elements.data + list->elements.size);
}

int32_t* NbtCompound::GetInt(const StringType& key) const { return &static_cast<NbtInt*>(Typed(key, NbtIdInt))->value; }
StringType* NbtCompound::GetString(const StringType& key) const {
    return &static_cast<NbtString*>(Typed(key, NbtIdString))->value;
}
Heap<int8_t>* NbtCompound::GetByteArray(const StringType& key) const {
    return &static_cast<NbtByteArray*>(Typed(key, NbtIdByteArray))->values;
}
NbtCompound* NbtCompound::GetCompound(const StringType& key) const {
    return static_cast<NbtCompound*>(Typed(key, NbtIdCompound));
}
std::vector<NbtTag*> NbtCompound::GetIntList(const StringType& key) const { return TypedList(key, NbtIdInt); }
std::vector<NbtTag*> NbtCompound::GetStringList(const StringType& key) const { return TypedList(key, NbtIdString); }
Heap<int64_t>* NbtCompound::GetLongArray(const StringType& key) const {
    return &static_cast<NbtLongArray*>(Typed(key, NbtIdLongArray))->values;
}
std::vector<NbtTag*> NbtCompound::GetCompoundList(const StringType& key) const {
    return TypedList(key, NbtIdCompound);
}

namespace {

template <class T>
VarType ArrayValue(const Heap<T>& values) {
    ArrType a;
    a.Alloc(values.size, true);
    for (int64_t i = 0; i < values.size; ++i) a.Push(VarType(int64_t(values[i])));
    return VarType(std::move(a));
}

}  // namespace

VarType NbtTagToValue(const NbtTag& tag, int64_t& marker) {
    marker = DsMarker::Plain;
    switch (tag.type) {
    case NbtIdByte: return VarType(int64_t(static_cast<const NbtByte&>(tag).value));
    case NbtIdShort: return VarType(int64_t(static_cast<const NbtShort&>(tag).value));
    case NbtIdInt: return VarType(int64_t(static_cast<const NbtInt&>(tag).value));
    case NbtIdLong: return VarType(int64_t(static_cast<const NbtLong&>(tag).value));
    case NbtIdFloat: return VarType(double(static_cast<const NbtFloat&>(tag).value));
    case NbtIdDouble: return VarType(static_cast<const NbtDouble&>(tag).value);
    case NbtIdString: return VarType(static_cast<const NbtString&>(tag).value);
    case NbtIdByteArray: return ArrayValue(static_cast<const NbtByteArray&>(tag).values);
    case NbtIdIntArray: return ArrayValue(static_cast<const NbtIntArray&>(tag).values);
    case NbtIdLongArray: return ArrayValue(static_cast<const NbtLongArray&>(tag).values);
    case NbtIdList: {
        const auto& list = static_cast<const NbtList&>(tag);
        auto* out = new List();
        out->entries.reserve(int(list.elements.size));
        for (int64_t i = 0; i < list.elements.size; ++i) {
            if (!list.elements[i]) continue;
            int64_t inner = 0;
            VarType v = NbtTagToValue(*list.elements[i], inner);
            out->entries.append(DsEntry(std::move(v), inner));
        }
        marker = DsMarker::NestedList;
        return VarType(out->id);
    }
    case NbtIdCompound:
        marker = DsMarker::NestedMap;
        return VarType(static_cast<const NbtCompound&>(tag).ToMap()->id);
    default:
        return VarType();
    }
}

Map* NbtCompound::ToMap() const {
    auto* map = new StringHashMap();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (!it.value()) continue;
        int64_t marker = 0;
        VarType v = NbtTagToValue(*it.value(), marker);
        map->Set(VarType(it.key()), DsEntry(std::move(v), marker));
    }
    return map;
}

// ---------------------------------------------------------------- writer

void Nbt::WriteString(QByteArray& out, const StringType& text) {
    const QByteArray bytes = NbtEncodeText(text.ToQString());
    if (bytes.size() > 65535)
        Fail(QStringLiteral("Text of ") + Id(bytes.size()) + QStringLiteral(" bytes is too long for NBT"));
    PutBig(out, uint16_t(bytes.size()), 2);
    out.append(bytes);
}

void Nbt::WriteTag(QByteArray& out, const NbtTag& tag) {
    switch (tag.type) {
    case NbtIdByte: PutU8(out, uint8_t(static_cast<const NbtByte&>(tag).value)); return;
    case NbtIdShort: PutBig(out, uint16_t(static_cast<const NbtShort&>(tag).value), 2); return;
    case NbtIdInt: PutBig(out, uint32_t(static_cast<const NbtInt&>(tag).value), 4); return;
    case NbtIdLong: PutBig(out, uint64_t(static_cast<const NbtLong&>(tag).value), 8); return;
    case NbtIdFloat: {
        uint32_t bits;
        std::memcpy(&bits, &static_cast<const NbtFloat&>(tag).value, 4);
        PutBig(out, bits, 4);
        return;
    }
    case NbtIdDouble: {
        uint64_t bits;
        std::memcpy(&bits, &static_cast<const NbtDouble&>(tag).value, 8);
        PutBig(out, bits, 8);
        return;
    }
    case NbtIdByteArray: {
        const auto& a = static_cast<const NbtByteArray&>(tag).values;
        PutBig(out, uint32_t(a.size), 4);
        out.append(reinterpret_cast<const char*>(a.data), int(a.size));
        return;
    }
    case NbtIdIntArray: {
        const auto& a = static_cast<const NbtIntArray&>(tag).values;
        PutBig(out, uint32_t(a.size), 4);
        for (int64_t i = 0; i < a.size; ++i) PutBig(out, uint32_t(a[i]), 4);
        return;
    }
    case NbtIdLongArray: {
        const auto& a = static_cast<const NbtLongArray&>(tag).values;
        PutBig(out, uint32_t(a.size), 4);
        for (int64_t i = 0; i < a.size; ++i) PutBig(out, uint64_t(a[i]), 8);
        return;
    }
    case NbtIdString: WriteString(out, static_cast<const NbtString&>(tag).value); return;
    case NbtIdList: {
        const auto& list = static_cast<const NbtList&>(tag);
        PutU8(out, list.elements.size == 0 ? 0 : uint8_t(list.elementType));
        PutBig(out, uint32_t(list.elements.size), 4);
        for (int64_t i = 0; i < list.elements.size; ++i)
            if (list.elements[i]) WriteTag(out, *list.elements[i]);
        return;
    }
    case NbtIdCompound:
        WriteCompound(out, static_cast<const NbtCompound&>(tag));
        PutU8(out, 0);
        return;
    default:
        return;
    }
}

void Nbt::WriteCompound(QByteArray& out, const NbtCompound& compound, const QVector<StringType>& excluded) {
    for (auto it = compound.entries.constBegin(); it != compound.entries.constEnd(); ++it) {
        if (!it.value() || excluded.contains(it.key())) continue;
        PutU8(out, uint8_t(it.value()->type));
        WriteString(out, it.key());
        WriteTag(out, *it.value());
    }
}

}  // namespace CppProject
