// The JSON writer scripts: the exact bytes of a document (heads, commas, line
// ends, tabs, values), the first-object rule, the truth rule of the boolean
// writer, the inline array writer, the writers of colours, none values,
// points, references and state lists, the backup flag and a save that fails.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/asset.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/object.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/core/vec_type.h"
#include "scripts/app/json/json_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <iterator>
#include <limits>

using namespace CppProject;

namespace {

class JsonWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("out.json");
        json_save_start(VarType(StringType::FromQString(path)));
    }
    // Saves the document and gives the file's bytes.
    QByteArray Done() {
        EXPECT_TRUE(json_save_done(VarType(false)));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    QTemporaryDir dir;
    QString path;
};

VarArgs NoName() { return VarArgs(); }

ArrType Array(std::initializer_list<VarType> values) {
    ArrType a;
    for (const VarType& v : values) a.Push(v);
    return a;
}

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

}  // namespace

TEST_F(JsonWriter, AWholeDocumentHasItsExactBytes) {
    json_save_object_start(NoName());
    json_save_var(VarType("format"), VarType(int64_t(35)));
    json_save_var(VarType("name"), VarType("root"));
    VarType listName("list");
    json_save_array_start(VarArgs(&listName, &listName + 1));
    json_save_array_value(VarType(1.5));
    json_save_array_value(VarType("root"));
    json_save_array_done();
    json_save_var(VarType("position"), VarType(VecType(1, 2.5, -3)));
    json_save_var_bool(VarType("pinned"), VarType(int64_t(1)));
    json_save_object_done();
    EXPECT_EQ(Done(), QByteArray("{\r\n"
                                 "\t\"format\": 35,\r\n"
                                 "\t\"name\": \"root\",\r\n"
                                 "\t\"list\": [\r\n"
                                 "\t\t1.5,\r\n"
                                 "\t\t\"root\"\r\n"
                                 "\t],\r\n"
                                 "\t\"position\": [ 1, 2.5, -3 ],\r\n"
                                 "\t\"pinned\": true\r\n"
                                 "}"));
}

TEST_F(JsonWriter, AnEmptyRootObjectIsFourBytes) {
    json_save_object_start(NoName());
    json_save_object_done();
    EXPECT_EQ(Done(), QByteArray("{\r\n}"));
}

TEST_F(JsonWriter, ARootArrayStartsOnANewLineAndItsFirstObjectDoesNot) {
    json_save_array_start(NoName());
    json_save_object_start(NoName());
    json_save_object_done();
    json_save_object_start(NoName());
    json_save_object_done();
    json_save_array_done();
    EXPECT_EQ(Done(), QByteArray("\r\n[\t{\r\n\t},\r\n\t{\r\n\t}\r\n]"));
}

TEST_F(JsonWriter, ValuesFollowTheirKindsRules) {
    ArrType empty, nested, mixed;
    nested.Push(VarType(ArrType()));
    nested.Push(VarType(ArrType()));
    mixed.Push(VarType(int64_t(1)));
    mixed.Push(VarType("a\"b"));
    mixed.Push(VarType(true));
    struct Case {
        const char* name;
        VarType value;
        const char* written;
    } cases[] = {
        {"true", VarType(true), "1"},
        {"sum", VarType(0.1 + 0.2), "0.3"},
        {"tiny", VarType(-0.0000001), "-0"},
        {"nan", VarType(std::nan("")), "0"},
        {"third", VarType(1.0 / 3), "0.33333"},
        {"small", VarType(2.5e-6), "0"},
        {"negative small", VarType(-0.000001), "-0"},
        {"big", VarType(1e20), "100000000000000000000"},
        {"undefined", VarType(), "\"undefined\""},
        {"controls", VarType("a\tb\rc\n"), "\"a\\tb\\u000dc\\n\""},
        {"empty", VarType(ArrType(empty)), "[  ]"},
        {"nested", VarType(ArrType(nested)), "[ [  ], [  ] ]"},
        {"mixed", VarType(ArrType(mixed)), "[ 1, \"a\\\"b\", 1 ]"},
    };
    json_save_object_start(NoName());
    for (const Case& c : cases) json_save_var(VarType(c.name), c.value);
    json_save_object_done();
    QByteArray expected = "{";
    bool first = true;
    for (const Case& c : cases) {
        expected += QByteArray(first ? "" : ",") + "\r\n\t\"" + c.name + "\": " + c.written;
        first = false;
    }
    expected += "\r\n}";
    EXPECT_EQ(Done(), expected);
}

TEST_F(JsonWriter, TheBooleanWriterTakesStringsAndPositiveNumbersAsTrue) {
    struct Case {
        VarType value;
        const char* word;
    } cases[] = {
        {VarType(true), "true"},   {VarType(false), "false"},   {VarType("no"), "true"},
        {VarType(0.5), "true"},    {VarType(int64_t(0)), "false"}, {VarType(-2.0), "false"},
        {VarType(), "false"},
    };
    json_save_object_start(NoName());
    for (const Case& c : cases) json_save_var_bool(VarType("a"), c.value);
    json_save_object_done();
    QByteArray expected = "{";
    for (size_t i = 0; i < std::size(cases); ++i)
        expected += QByteArray(i ? "," : "") + "\r\n\t\"a\": " + cases[i].word;
    expected += "\r\n}";
    EXPECT_EQ(Done(), expected);
}

TEST_F(JsonWriter, NamesAreEscapedAndNonNumbersAreCountedInTheLog) {
    json_save_object_start(NoName());
    json_save_var(VarType("a\"b\\c\n"), VarType(std::nan("")));
    json_save_var(VarType(int64_t(7)), VarType(std::numeric_limits<double>::infinity()));
    json_save_object_done();
    QStringList lines;
    const LogLineObserver before = SetLogLineObserver([&](const QString& text) { lines << text; });
    EXPECT_EQ(Done(), QByteArray("{\r\n\t\"a\\\"b\\\\c\\n\": 0,\r\n\t\"7\": 0\r\n}"));
    SetLogLineObserver(before);
    EXPECT_TRUE(lines.contains("Saving " + path + ": 2 values that were not numbers were written as 0"))
        << lines.join("\n").toStdString();
}

TEST_F(JsonWriter, AFailedSaveIsLoggedAndStillFreesTheBuffer) {
    json_save_start(VarType(StringType::FromQString(dir.filePath("missing/folder/out.json"))));
    const int64_t buffer = JsonSaveBuffer().ToInt();
    ASSERT_NE(Asset::FindOfKind(buffer, AssetKind::Buffer), nullptr);
    json_save_object_start(NoName());
    json_save_object_done();
    QStringList lines;
    const LogLineObserver before = SetLogLineObserver([&](const QString& text) { lines << text; });
    EXPECT_FALSE(json_save_done(VarType(false))) << "the failure is reported to the caller";
    SetLogLineObserver(before);
    EXPECT_TRUE(lines.contains("Could not save: " + dir.filePath("missing/folder/out.json"))) << lines.join("\n").toStdString();
    EXPECT_EQ(Asset::FindOfKind(buffer, AssetKind::Buffer), nullptr);
}

TEST_F(JsonWriter, TheInlineArrayWriterTakesTheFirstCountElementsOfArraysVectorsAndMatrices) {
    MatrixType matrix;
    for (int i = 0; i < 16; ++i) matrix.m.m[i] = i;
    struct Case {
        VarType value;
        int64_t count;
        const char* written;
    } cases[] = {
        {VarType(Array({VarType(int64_t(1)), VarType(2.5), VarType(int64_t(-3))})), 2, "[ 1, 2.5 ]"},
        {VarType(Array({VarType("a"), VarType(true), VarType(int64_t(4))})), 2, "[ \"a\", 1 ]"},
        {VarType(Array({VarType(int64_t(1))})), 5, "[ 1 ]"},
        {VarType(Array({VarType(int64_t(1))})), -1, "[  ]"},
        {VarType(VecType(1, 2, 3, 4)), 2, "[ 1, 2 ]"},
        {VarType(VecType(1, 2)), 3, "[ 1, 2 ]"},
        {VarType(matrix), 3, "[ 0, 1, 2 ]"},
        {VarType(0.5), 3, "0.5"},
    };
    QByteArray expected;
    for (const Case& c : cases) {
        json_save_array(c.value, c.count);
        expected += c.written;
    }
    EXPECT_EQ(Done(), expected);
}

TEST_F(JsonWriter, ColoursNoneValuesPointsAndStateListsHaveTheirForms) {
    const VarType none(int64_t(-4));
    json_save_object_start(NoName());
    json_save_var_color(VarType("sky"), VarType(int64_t(0x10 | 0xA0 << 8 | 0xFF << 16)));  // red 16, green 160, blue 255
    json_save_var_color(VarType("black"), VarType(0.0));
    json_save_var_nullable(VarType("start"), none);
    json_save_var_nullable(VarType("end"), VarType(-4.0));
    json_save_var_nullable(VarType("length"), VarType(int64_t(12)));
    json_save_var_point2D(VarType("size"), VarType(VecType(1, 2, 3)));
    json_save_var_point2D(VarType("offset"), none);
    json_save_var_point3D(VarType("position"), VarType(Array({VarType(int64_t(1)), VarType(2.5)})));
    json_save_var_point3D(VarType("scale"), VarType(VecType(4, 5, 6, 7)));
    json_save_var_state_vars(VarType("states"), VarType(Array({VarType("facing"), VarType("north"), VarType("open")})));
    json_save_var_state_vars(VarType("empty"), VarType(ArrType()));
    json_save_object_done();
    EXPECT_EQ(Done(), QByteArray("{\r\n"
                                 "\t\"sky\": \"#10A0FF\",\r\n"
                                 "\t\"black\": \"#000000\",\r\n"
                                 "\t\"start\": \"null\",\r\n"
                                 "\t\"end\": \"null\",\r\n"
                                 "\t\"length\": 12,\r\n"
                                 "\t\"size\": [ 1, 2 ],\r\n"
                                 "\t\"offset\": \"null\",\r\n"
                                 "\t\"position\": [ 1, 2.5, 0 ],\r\n"
                                 "\t\"scale\": [ 4, 5, 6 ],\r\n"
                                 "\t\"states\": {\r\n"
                                 "\t\t\"facing\": \"north\",\r\n"
                                 "\t\t\"open\": \"undefined\"\r\n"
                                 "\t},\r\n"
                                 "\t\"empty\": {\r\n"
                                 "\t}\r\n"
                                 "}"));
}

TEST_F(JsonWriter, AReferenceWritesTheSaveIdAndMarksTheObjectForSaving) {
    const TypeInfo* info = FindTypeInfo(obj_resource::TypeNumber);
    ASSERT_NE(info, nullptr);
    for (const char* event : {info->createEvent, info->destroyEvent})
        if (event) ObjectEvents::Bind(event, ScriptCallable{&NoOp, nullptr});
    auto* resource = new obj_resource();
    resource->save_id = VarType("0123456789ABCDEF");
    resource->save = false;
    auto* gone = new obj_resource();
    gone->save_id = VarType("FEDCBA9876543210");
    const int64_t goneId = gone->id;
    Object::Destroy(gone);

    json_save_object_start(NoName());
    json_save_var_save_id(VarType("res"), VarType(resource->id));
    json_save_var_save_id(VarType("none"), VarType(int64_t(-4)));
    json_save_var_save_id(VarType("builtin"), VarType("default"));
    json_save_var_save_id(VarType("gone"), VarType(goneId));
    json_save_var_save_id(VarType("special"), VarType(int64_t(-5)));  // kept as a number, as save_id_find takes it
    json_save_object_done();
    EXPECT_EQ(Done(), QByteArray("{\r\n"
                                 "\t\"res\": \"0123456789ABCDEF\",\r\n"
                                 "\t\"none\": \"null\",\r\n"
                                 "\t\"builtin\": \"default\",\r\n"
                                 "\t\"gone\": \"\",\r\n"
                                 "\t\"special\": -5\r\n"
                                 "}"));
    EXPECT_TRUE(resource->save);

    Object::Destroy(resource);
    Object::FreeDestroyed();
    for (const char* event : {info->createEvent, info->destroyEvent})
        if (event) ObjectEvents::Bind(event, ScriptCallable{});
}

TEST_F(JsonWriter, TheBackupFlagKeepsThePreviousFile) {
    struct Case {
        VarType flag;
        bool kept;
    } cases[] = {{VarType(true), true}, {VarType(0.5), true}, {VarType(false), false}, {VarType(int64_t(0)), false}};
    json_save_done(VarType(false));  // the fixture's document
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag.ToStr().ToQString().toStdString());
        QFile::remove(path);
        QFile::remove(path + ".backup0");
        json_save_start(VarType(StringType::FromQString(path)));
        json_save_object_start(NoName());
        json_save_object_done();
        json_save_done(VarType(false));
        json_save_start(VarType(StringType::FromQString(path)));
        json_save_object_start(NoName());
        json_save_var(VarType("second"), VarType(true));
        json_save_object_done();
        json_save_done(c.flag);
        QFile backup(path + ".backup0");
        EXPECT_EQ(backup.exists(), c.kept);
        if (c.kept && backup.open(QIODevice::ReadOnly)) EXPECT_EQ(backup.readAll(), QByteArray("{\r\n}"));
    }
}
