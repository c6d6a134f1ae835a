// The script JSON reader over a buffer of bytes: what it builds, what it
// lets pass, and how it fails.
#include "scripts/app/json/json_reader.h"

#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

class JsonReader : public ::testing::Test {
  protected:
    // Reads the document (from its first significant byte, as a caller
    // does); true when it was read.
    bool Read(const QByteArray& text) {
        Free();
        buffer = buffer_create(text.size() ? text.size() : 1, 1, 1);
        for (char c : text) buffer_write(buffer, 1, VarType(int64_t(uint8_t(c))));
        buffer_resize(buffer, text.size());
        buffer_seek(buffer, 0, 0);
        JsonSaveBuffer() = VarType(buffer);
        JsonErrorText() = StringType();
        if (!json_load_char()) return false;
        return json_char == '{' ? json_load_object(VarType(true)) : json_load_value();
    }
    QString Error() const { return JsonErrorText().ToQString(); }
    void Free() {
        if (buffer >= 0) buffer_delete(buffer);
        buffer = -1;
    }
    void TearDown() override {
        Free();
        JsonErrorText() = StringType();
    }
    int64_t buffer = -1;
};

TEST_F(JsonReader, ValuesAndTheirKinds) {
    ASSERT_TRUE(Read(R"({"a": 1.5e2, "s": "\u0041\r\/", "t": true, "n": nope, "l": [1, 2,], "o": {"x": -3}})"));
    ASSERT_EQ(json_value_type, 5);
    const int64_t map = json_value.ToInt();
    EXPECT_EQ(ds_map_find_value(map, VarType("a")).ToReal(), 150);
    EXPECT_EQ(ds_map_find_value(map, VarType("s")).ToStr().ToQString(), "Ar/") << "\\r stands for r";
    EXPECT_EQ(ds_map_find_value(map, VarType("t")).ToBool(), true);
    EXPECT_EQ(ds_map_find_value(map, VarType("n")).ToInt(), -4) << "the first letter decides";
    const int64_t list = ds_map_find_value(map, VarType("l")).ToInt();
    EXPECT_EQ(ds_list_size(list), 2) << "a trailing comma is accepted";
    EXPECT_EQ(ds_map_find_value(ds_map_find_value(map, VarType("o")).ToInt(), VarType("x")).ToReal(), -3);
    ds_map_destroy(map);
    EXPECT_FALSE(ds_exists(VarType(list), 2)) << "nested lists go with the map";

    ASSERT_TRUE(Read("\"\xC3\xA9\" "));
    const QString text = json_value.ToStr().ToQString();
    ASSERT_EQ(text.size(), 2) << "bytes are not decoded";
    EXPECT_EQ(text[0].unicode(), 195);
}

TEST_F(JsonReader, ErrorsNameTheFirstFault) {
    const struct {
        QByteArray text;
        const char* error;
    } cases[] = {{"[1a]", "Expected \",\""},
                 {"{\"a\" 1}", "Expected \":\""},
                 {"{\"a\":1}", "Unexpected end of file"},
                 {"\"a\nb\"", "Unexpected linebreak in string"},
                 {"[1e2e3]", "Unexpected symbol"},
                 {"[-] ", "Invalid number \"-\""},
                 {"[?]", "Unrecognized word"},
                 {"\"\\u00zz\"", "Invalid escape \"\\u00zz\""},
                 {"\"\\u00", "Unexpected end of file"},
                 {QByteArray(5000, '['), "Nested too deeply"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(c.text)) << c.text.left(20).toStdString();
        EXPECT_EQ(Error(), c.error) << c.text.left(20).toStdString();
    }
    ASSERT_TRUE(Read("{\"a\":1 }")) << "a root object may end right after its brace";
    ds_map_destroy(json_value.ToInt());
}

}  // namespace
}  // namespace CppProject
