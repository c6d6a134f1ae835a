// The JSON writer natives: number text, string escaping, number arrays, the
// byte append into the output buffer, and map trees written as JSON.
#include "runtime/builtins/json_builtins.h"

#include "runtime/core/buffer.h"
#include "runtime/core/list.h"
#include "runtime/core/map_hash.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace CppProject {
namespace {

StringType S(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }

// A fresh output buffer as json_save_start makes it (8 bytes, growable),
// named by json_save_buffer while the fixture lives.
class JsonWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        buffer = new Buffer(8, true, 1);
        JsonSaveBuffer() = VarType(buffer->id);
        JsonCounters().notNumbersWritten = 0;
    }
    void TearDown() override {
        JsonSaveBuffer() = VarType();
        delete buffer;
        JsonCounters().notNumbersWritten = 0;
    }
    QByteArray Written() const {
        return QByteArray(reinterpret_cast<const char*>(buffer->bytes.data), int(buffer->position));
    }
    Buffer* buffer = nullptr;
};

TEST_F(JsonWriter, NumbersAreWrittenFixedWithFiveDecimalsAtMost) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {3, "3"},          {2.5, "2.5"},       {1.0 / 3, "0.33333"},     {2.000004, "2"},
        {0.000001, "0"},   {123.456789, "123.45679"}, {-2.5, "-2.5"},    {-7, "-7"},
        {1e20, "100000000000000000000"},   {0.1 + 0.2, "0.3"},           {nan, "0"},
        {inf, "0"},        {-inf, "0"},
    };
    for (const Case& c : cases) {
        buffer->position = 0;
        json_write_number(c.x);
        EXPECT_EQ(Written(), QByteArray(c.text)) << c.x;
    }
    EXPECT_EQ(JsonCounters().notNumbersWritten, 3);
    EXPECT_EQ(json_number_safe(nan), 0.0);
    EXPECT_EQ(json_number_safe(-1.5), -1.5);
    EXPECT_EQ(JsonCounters().notNumbersWritten, 4);
}

TEST_F(JsonWriter, StringsEscapeControlCharactersQuotesAndBackslashes) {
    json_write_string(S("a\tb\r\"c\\d\ne\f/\x7f\xc3\xa9"));
    EXPECT_EQ(Written(), QByteArray("\"a\\tb\\u000d\\\"c\\\\d\\ne\\u000c/\x7f\xc3\xa9\""));
    EXPECT_EQ(json_string_encode(S("a\"b")).ToQString(), QStringLiteral("a\"b"));
}

TEST_F(JsonWriter, BytesGoAtThePositionAndGrowEvenAFixedBuffer) {
    Buffer* fixed = new Buffer(4, false, 1);
    JsonSaveBuffer() = VarType(fixed->id);
    fixed->position = 2;
    json_write_number(12345);
    EXPECT_EQ(fixed->Size(), 7);
    EXPECT_EQ(fixed->position, 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(fixed->bytes.data), 7), QByteArray("\0\0" "12345", 7));

    // Inside the used bytes the text overwrites and the size stays.
    fixed->position = 0;
    json_write_string(S("x"));
    EXPECT_EQ(fixed->Size(), 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(fixed->bytes.data), 7), QByteArray("\"x\"2345"));

    // A negative position or no output buffer writes nothing.
    fixed->position = -1;
    json_write_number(1);
    EXPECT_EQ(fixed->Size(), 7);
    delete fixed;
    json_write_number(1);  // the id names a destroyed buffer now
    JsonSaveBuffer() = VarType();
    json_write_string(S("x"));
}

TEST_F(JsonWriter, NumberArraysAreOneLineOrNothing) {
    ArrType mixed;
    mixed.Push(VarType(1.0));
    mixed.Push(VarType(int64_t(2)));
    mixed.Push(VarType(S("x")));
    const VarType array(mixed);

    EXPECT_TRUE(json_save_number_array(array, 2));
    EXPECT_EQ(Written(), QByteArray("[ 1, 2 ]"));

    buffer->position = 0;
    EXPECT_TRUE(json_save_number_array(array, 0));
    EXPECT_EQ(Written(), QByteArray("[  ]"));

    struct Refused {
        const char* what;
        VarType value;
        int64_t count;
    };
    ArrType withBool;
    withBool.Push(VarType(true));
    const Refused refused[] = {
        {"a string element", array, 3},
        {"more than the array holds", array, 4},
        {"a negative count", array, -1},
        {"a boolean is no number", VarType(withBool), 1},
        {"not an array", VarType(5.0), 0},
    };
    for (const Refused& r : refused) {
        buffer->position = 0;
        EXPECT_FALSE(json_save_number_array(r.value, r.count)) << r.what;
        EXPECT_EQ(buffer->position, 0) << r.what;
    }
}

TEST(JsonEncodeDs, MarkersDecideWhatAnEntryIs) {
    StringHashMap* root = new StringHashMap();
    List* list = new List();
    list->Append(VarType(1.0));
    list->Append(VarType(S("two")));
    root->Set(VarType(S("list")), DsEntry(VarType(list->id), DsMarker::NestedList));
    root->Set(VarType(S("plain")), DsEntry(VarType(list->id)));
    IntHashMap* byNumber = new IntHashMap();
    byNumber->Set(VarType(int64_t(7)), DsEntry(VarType(true)));
    root->Set(VarType(S("ints")), DsEntry(VarType(byNumber->id), DsMarker::NestedMap));
    root->Set(VarType(S("big")), DsEntry(VarType(1e15)));
    root->Set(VarType(S("small")), DsEntry(VarType(999999999999999.0)));
    root->Set(VarType(S("none")), DsEntry(VarType()));
    root->Set(VarType(S("gone")), DsEntry(VarType(int64_t(999999)), DsMarker::NestedMap));

    const QString text = json_encode_ds(VarType(root->id)).ToQString();
    const int64_t back = json_decode(StringType::FromQString(text));
    ASSERT_GE(back, 0) << text.toStdString();
    Map* parsed = DsFindMap(VarType(back));
    EXPECT_EQ(parsed->GetEntryRef(VarType(S("list"))).marker, DsMarker::NestedList);
    EXPECT_EQ(parsed->GetEntryRef(VarType(S("plain"))).marker, DsMarker::Plain);
    EXPECT_EQ(parsed->Find(VarType(S("plain"))).real, double(list->id));
    Map* ints = DsFindMap(parsed->Find(VarType(S("ints"))));
    ASSERT_NE(ints, nullptr);
    EXPECT_TRUE(ints->Find(VarType(S("7"))).ToBool());
    EXPECT_EQ(parsed->Find(VarType(S("none"))).integer, -4);
    EXPECT_EQ(parsed->Find(VarType(S("gone"))).integer, -4);
    EXPECT_EQ(parsed->Find(VarType(S("big"))).real, 1e15);
    EXPECT_EQ(parsed->Find(VarType(S("small"))).real, 999999999999999.0);
    delete parsed;

    EXPECT_TRUE(json_encode_ds(VarType(list->id)).ToQString().isEmpty());
    EXPECT_TRUE(json_encode_ds(VarType(S("x"))).ToQString().isEmpty());
    delete root;
}

TEST(JsonEncodeDs, AMarkerCycleEndsInsteadOfRecursingForever) {
    StringHashMap* a = new StringHashMap();
    StringHashMap* b = new StringHashMap();
    a->Set(VarType(S("b")), DsEntry(VarType(b->id), DsMarker::NestedMap));
    b->Set(VarType(S("a")), DsEntry(VarType(a->id), DsMarker::NestedMap));
    const QString text = json_encode_ds(VarType(a->id)).ToQString();
    EXPECT_TRUE(text.contains(QLatin1String("\"a\": null"))) << text.toStdString();
    b->Delete(VarType(S("a")));
    delete a;
}

TEST(JsonSaveDs, WritesTheTextOverTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tree.json"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'x'));
    }
    StringHashMap* root = new StringHashMap();
    root->Set(VarType(S("name")), DsEntry(VarType(S("\xc3\xa9t\xc3\xa9"))));
    ASSERT_TRUE(json_save_ds(VarType(root->id), StringType::FromQString(path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, json_encode_ds(VarType(root->id)).QStrPtr()->toUtf8());
    EXPECT_TRUE(bytes.contains("\xc3\xa9t\xc3\xa9"));

    EXPECT_FALSE(json_save_ds(VarType(root->id), StringType::FromQString(dir.filePath(QStringLiteral("no/such/x")))));
    EXPECT_FALSE(json_save_ds(VarType(int64_t(-1)), StringType::FromQString(path)));
    delete root;
}

}  // namespace
}  // namespace CppProject
