// NBT: reading with the key filter and the prefix rules, skipping, typed
// access, script maps, modified UTF-8 text, bounds on damaged data, and
// writing back byte for byte.
#include "runtime/natives/world/nbt.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/var_type.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace CppProject {
namespace {

// Big-endian NBT bytes for fixtures.
struct Bytes {
    QByteArray b;
    Bytes& u8(int v) {
        b.append(char(v));
        return *this;
    }
    Bytes& i16(int v) { return u8(v >> 8).u8(v); }
    Bytes& i32(int64_t v) { return u8(int(v >> 24)).u8(int(v >> 16)).u8(int(v >> 8)).u8(int(v)); }
    Bytes& i64(int64_t v) { return i32(v >> 32).i32(v); }
    Bytes& raw(const QByteArray& s) {
        b.append(s);
        return *this;
    }
    Bytes& str(const QByteArray& s) { return i16(s.size()).raw(s); }
    Bytes& entry(int id, const QByteArray& name) { return u8(id).str(name); }
};

StringType S(const char* text) { return StringType::FromCStr(text); }

std::unique_ptr<NbtCompound> ReadWith(const QByteArray& data, const NbtKeyFilter& filter = {}, bool* truncated = nullptr) {
    Nbt r(data);
    r.ReadRoot(filter);
    auto root = std::make_unique<NbtCompound>(r);
    if (truncated) *truncated = r.truncated();
    return root;
}

QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const NbtError& e) {
        return e.message;
    }
    return QStringLiteral("(no error)");
}

// A level-like root: scalars, an array, a nested compound and lists.
QByteArray Sample() {
    Bytes d;
    d.entry(10, "");
    d.entry(1, "Y").u8(0xFE);
    d.entry(3, "xPos").i32(-1);
    d.entry(4, "Big").i64(-5000000000LL);
    d.entry(5, "F").u8(0x3F).u8(0x80).u8(0).u8(0);
    d.entry(8, "Status").str("full");
    d.entry(7, "Biomes").i32(2).u8(0xFF).u8(0x01);
    d.entry(11, "Biomes2").i32(2).i32(7).i32(-7);
    d.entry(9, "Sections").u8(10).i32(2);
    d.entry(1, "Y").u8(4).u8(0);
    d.entry(3, "N").i32(9).u8(0);
    d.entry(9, "palette").u8(8).i32(2).str("minecraft:stone").str("minecraft:dirt");
    d.entry(10, "Palette").entry(3, "minecraft:oak_log").i32(3).u8(0);
    d.entry(8, "Name").str("minecraft:chest");
    d.entry(12, "Longs").i32(1).i64(42);
    d.u8(0);
    return d.b;
}

TEST(Nbt, ReadsEveryKindAndAppliesThePrefixRules) {
    auto root = ReadWith(Sample());
    EXPECT_EQ(static_cast<NbtByte*>(root->Find(S("Y")))->value, -2);
    EXPECT_EQ(*root->GetInt(S("xPos")), -1);
    EXPECT_EQ(static_cast<NbtLong*>(root->Find(S("Big")))->value, -5000000000LL);
    EXPECT_EQ(static_cast<NbtFloat*>(root->Find(S("F")))->value, 1.0f);
    EXPECT_EQ(root->GetString(S("Status"))->ToQString(), "full");
    const Heap<int8_t>* biomes = root->GetByteArray(S("Biomes"));
    ASSERT_EQ(biomes->size, 2);
    EXPECT_EQ((*biomes)[0], -1);
    const auto sections = root->GetCompoundList(S("Sections"));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(static_cast<NbtByte*>(static_cast<NbtCompound*>(sections[0])->Find(S("Y")))->value, 4);
    // Strings of a "palette" list and the value under "Name" lose "minecraft:";
    // the keys of a "Palette" compound keep it.
    auto* palette = static_cast<NbtList*>(root->Find(S("palette")));
    EXPECT_EQ(static_cast<NbtString*>(palette->elements[0])->value.ToQString(), "stone");
    EXPECT_EQ(root->GetString(S("Name"))->ToQString(), "chest");
    EXPECT_NE(root->GetCompound(S("Palette"))->Find(S("minecraft:oak_log")), nullptr);
    // Writing the tree and reading it again gives the same entries.
    QByteArray again;
    again.append(char(10));
    Nbt::WriteString(again, StringType());
    Nbt::WriteCompound(again, *root);
    again.append(char(0));
    auto back = ReadWith(again);
    EXPECT_EQ(back->entries.size(), root->entries.size());
    EXPECT_EQ(static_cast<NbtLongArray*>(back->Find(S("Longs")))->values[0], 42);
    EXPECT_EQ(static_cast<NbtFloat*>(back->Find(S("F")))->value, 1.0f);
}

TEST(Nbt, TheFilterSkipsWhatItDoesNotList) {
    NbtKeyFilter filter;
    filter[NbtIdByte] = {S("Y")};
    filter[NbtIdInt] = {S("xPos")};
    filter[NbtIdString] = {S("Status")};
    filter[NbtIdByteArray] = {S("Biomes")};
    auto root = ReadWith(Sample(), filter);
    EXPECT_NE(root->Find(S("Y")), nullptr);
    EXPECT_NE(root->Find(S("xPos")), nullptr);
    EXPECT_NE(root->Find(S("Status")), nullptr);
    EXPECT_NE(root->Find(S("Biomes")), nullptr);
    EXPECT_EQ(root->Find(S("Biomes2")), nullptr);  // an Int_Array named as a listed Byte_Array
    EXPECT_EQ(root->Find(S("Big")), nullptr);
    EXPECT_EQ(root->Find(S("Sections")), nullptr);
    EXPECT_NE(root->Find(S("palette")), nullptr);  // special keys read whatever the filter says
    EXPECT_NE(root->Find(S("Palette")), nullptr);
    EXPECT_NE(root->Find(S("Name")), nullptr);
}

TEST(Nbt, TypedAccessFailsWithTheMessages) {
    Bytes d;
    d.entry(10, "").entry(4, "xPos").i64(1).entry(9, "Names").u8(8).i32(1).str("a").entry(9, "Empty").u8(8).i32(0);
    d.u8(0);
    auto root = ReadWith(d.b);
    EXPECT_EQ(Message([&] { root->GetInt(S("xPos")); }), "Unexpected type of key xPos compound: 4");
    EXPECT_EQ(Message([&] { root->GetCompoundList(S("Names")); }), "Unexpected list type of key Names compound: 8");
    EXPECT_TRUE(root->GetCompoundList(S("Empty")).empty());
    EXPECT_EQ(Message([&] { root->GetCompoundList(S("xPos")); }), "Unexpected type of key xPos compound: 4");
    NbtCompound empty;
    EXPECT_EQ(Message([&] { empty.GetInt(S("zPos")); }), "Key zPos not found in compound");
    EXPECT_EQ(empty.Find(S("zPos")), nullptr);
}

TEST(Nbt, DamagedDataFailsOrEndsCleanly) {
    const struct {
        const char* what;
        QByteArray data;
        const char* message;  // empty: reads without error
        bool truncated;
    } cases[] = {
        {"empty data", QByteArray(), "Unexpected root tag 0", true},
        {"a list at the root", Bytes().u8(9).b, "Unexpected root tag 9", false},
        {"a list of End with a count", Bytes().entry(10, "").entry(9, "L").u8(0).i32(1).u8(0).u8(0).b, "Unknown tag 0", false},
        {"an unknown tag", Bytes().entry(10, "").entry(13, "X").b, "Unknown tag 13", false},
        {"a list of End, empty", Bytes().entry(10, "").entry(9, "L").u8(0).i32(0).u8(0).b, "", false},
        {"cut inside the compound", Bytes().entry(10, "").entry(3, "a").i32(1).entry(3, "b").b, "", true},
        {"a count larger than the data", Bytes().entry(10, "").entry(11, "A").i32(0x7FFFFFFF).i32(5).b, "", true},
        {"a huge list of compounds", Bytes().entry(10, "").entry(9, "L").u8(10).i32(2000000000).b, "", true},
    };
    for (const auto& c : cases) {
        bool truncated = false;
        const QString message = Message([&] { ReadWith(c.data, {}, &truncated); });
        EXPECT_EQ(message, c.message[0] ? QString(c.message) : QStringLiteral("(no error)")) << c.what;
        if (!c.message[0]) {
            EXPECT_EQ(truncated, c.truncated) << c.what;
        }
    }
    // The entries before a cut stay; a count is bounded by the bytes left.
    bool truncated = false;
    auto cut = ReadWith(Bytes().entry(10, "").entry(3, "a").i32(1).entry(11, "A").i32(1000).i32(5).i32(6).b, {}, &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(*cut->GetInt(S("a")), 1);
    EXPECT_EQ(static_cast<NbtIntArray*>(cut->Find(S("A")))->values.size, 2);
    // Nesting deeper than the bound fails, read or skipped.
    Bytes deep;
    deep.entry(10, "").entry(9, "L");
    for (int i = 0; i < 600; ++i) deep.u8(9).i32(1);
    const QString expected = "NBT nested deeper than 512 levels";
    EXPECT_EQ(Message([&] { ReadWith(deep.b); }), expected);
    NbtKeyFilter filter;
    filter[NbtIdInt] = {S("nothing")};
    EXPECT_EQ(Message([&] { ReadWith(deep.b, filter); }), expected);
}

TEST(Nbt, RepeatedKeysKeepTheLastValue) {
    auto root = ReadWith(Bytes().entry(10, "").entry(3, "a").i32(1).entry(8, "a").str("two").u8(0).b);
    EXPECT_EQ(root->entries.size(), 1);
    EXPECT_EQ(root->GetString(S("a"))->ToQString(), "two");
}

// Text is Java's modified UTF-8: NUL as C0 80 and an emoji as two three-byte
// surrogates come back as the same bytes.
TEST(Nbt, ModifiedUtf8RoundTripsByteForByte) {
    const QByteArray text("Hi\xC0\x80\xED\xA0\xBD\xED\xB8\x80!", 11);  // "Hi", NUL, U+1F600, "!"
    Bytes d;
    d.entry(10, "").entry(8, "Text1").str(text).u8(0);
    auto root = ReadWith(d.b);
    const QString decoded = root->GetString(S("Text1"))->ToQString();
    EXPECT_EQ(decoded, QString(QStringLiteral("Hi")) + QChar(0) + QString::fromUcs4(U"\U0001F600", 1) + "!");
    QByteArray out;
    Nbt::WriteCompound(out, *root);
    EXPECT_EQ(out, d.b.mid(3, d.b.size() - 4));
    // Standard four-byte UTF-8 from other tools reads as the same character.
    EXPECT_EQ(NbtDecodeText("\xF0\x9F\x98\x80", 4), QString::fromUcs4(U"\U0001F600", 1));
    // Text too long for its 16-bit length cannot be written.
    QByteArray sink;
    EXPECT_EQ(Message([&] { Nbt::WriteString(sink, StringType::FromQString(QString(70000, 'x'))); }),
              "Text of 70000 bytes is too long for NBT");
}

TEST(Nbt, EmptyListsAreWrittenWithElementIdZero) {
    auto root = ReadWith(Bytes().entry(10, "").entry(9, "L").u8(3).i32(0).u8(0).b);
    QByteArray out;
    Nbt::WriteCompound(out, *root);
    EXPECT_EQ(out, Bytes().entry(9, "L").u8(0).i32(0).b);
}

TEST(Nbt, CompoundsBecomeScriptMaps) {
    Bytes d;
    d.entry(10, "").entry(8, "id").str("chest").entry(7, "B").i32(2).u8(0xFF).u8(0x01);
    d.entry(9, "Items").u8(10).i32(2).entry(1, "Slot").u8(3).u8(0).entry(1, "Slot").u8(4).u8(0);
    d.entry(11, "Ints").i32(2).i32(5).i32(-6).u8(0);
    auto root = ReadWith(d.b);
    std::unique_ptr<Map> map(root->ToMap());
    EXPECT_EQ(map->Find(VarType("id")).ToStr().ToQString(), "chest");
    const VarType bytes = map->Find(VarType("B"));
    ASSERT_EQ(bytes.storage, VarType::TArray);
    EXPECT_EQ(bytes.arr->Get(0).ToInt(), -1);
    EXPECT_EQ(bytes.arr->Get(1).ToInt(), 1);
    EXPECT_EQ(map->Find(VarType("Ints")).arr->Get(1).ToInt(), -6);
    DsEntry items;
    map->ForEachPair([&](const VarType& key, const DsEntry& e) {
        if (key.ToStr().ToQString() == "Items") items = e;
    });
    EXPECT_EQ(items.marker, DsMarker::NestedList);
    List* list = DsFindList(items.value);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 2);
    EXPECT_EQ(list->Get(0).marker, DsMarker::NestedMap);
}

}  // namespace
}  // namespace CppProject
