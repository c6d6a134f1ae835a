// JSON reading: the value mapping into maps and lists, the kind register,
// parse errors, and the repair pass of damaged files (non-finite number words
// and files cut off before their end).
#include "runtime/builtins/json_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/core/list.h"
#include "runtime/core/buffer.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/script.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" const CppProject::ScriptCallable zb_script_callable_json_load;
extern "C" const CppProject::ScriptCallable zb_script_callable_file_save_atomic;

namespace CppProject {
namespace {

StringType S(const char* text) { return StringType::FromQString(QString::fromUtf8(text)); }
VarType Key(const char* text) { return VarType(S(text)); }

Map* MapOf(int64_t id) { return DsFindMap(VarType(id)); }

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QStringList Containing(const QStringList& lines, const QString& part) { return lines.filter(part); }

TEST(JsonLoad, ValuesBecomeEntriesAndNestedCollectionsAreOwnedByTheRoot) {
    const int64_t listsBefore = Asset::LiveCount(AssetKind::List);
    const int64_t mapsBefore = Asset::LiveCount(AssetKind::Map);
    const int64_t root = json_decode(
        S(R"({"n": 2.5, "s": "a\"\u00e9", "t": true, "z": null, "arr": [1, [2], {"k": "v"}], "obj": {"x": -1}})"));
    ASSERT_GE(root, 0);
    Map* map = MapOf(root);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->index, AssetKind::MapIndexString);

    const VarType n = map->Find(Key("n"));
    EXPECT_EQ(n.type, VarType::TReal);
    EXPECT_EQ(n.real, 2.5);
    EXPECT_EQ(map->Find(Key("s")).ToStr().ToQString(), QString::fromUtf8("a\"é"));
    const VarType t = map->Find(Key("t"));
    EXPECT_EQ(t.type, VarType::TBoolean);
    EXPECT_TRUE(t.boolean);
    const VarType z = map->Find(Key("z"));
    EXPECT_EQ(z.type, VarType::TInteger);
    EXPECT_EQ(z.integer, -4);

    const DsEntry& arrEntry = map->GetEntryRef(Key("arr"));
    EXPECT_EQ(arrEntry.marker, DsMarker::NestedList);
    List* list = DsFindList(arrEntry.value);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 3);
    EXPECT_EQ(list->Get(0).marker, DsMarker::Plain);
    EXPECT_EQ(list->Get(0).value.real, 1.0);
    EXPECT_EQ(list->Get(1).marker, DsMarker::NestedList);
    EXPECT_EQ(list->Get(2).marker, DsMarker::NestedMap);
    Map* inner = DsFindMap(list->Get(2).value);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Find(Key("k")).ToStr().ToQString(), QStringLiteral("v"));
    EXPECT_EQ(map->GetEntryRef(Key("obj")).marker, DsMarker::NestedMap);

    EXPECT_EQ(Asset::LiveCount(AssetKind::List), listsBefore + 2);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Map), mapsBefore + 3);
    delete map;
    EXPECT_EQ(Asset::LiveCount(AssetKind::List), listsBefore);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Map), mapsBefore);
}

TEST(JsonLoad, TextsThatAreNoObjectGiveNothingOrAnEmptyMap) {
    LogCapture log;
    EXPECT_EQ(json_decode(S("")), -1);
    EXPECT_EQ(json_decode(S(" {\"a\": 1}")), -1);  // a blank before the brace
    EXPECT_EQ(json_decode(StringType::FromQString(QChar(0xFEFF) + QStringLiteral("{}"))), -1);  // a byte-order mark
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_TRUE(json_load_repair_text(S(" {\"a\": 1}")).ToQString().isEmpty());

    const int64_t fromArray = json_decode(S("[1, 2]"));
    ASSERT_GE(fromArray, 0);
    Map* map = MapOf(fromArray);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 0);
    delete map;
}

TEST(JsonLoad, ParseErrorsNameTheLineAndAreLogged) {
    struct Case {
        const char* text;
        const char* lineSuffix;
    };
    for (const Case& c : {Case{"{\"a\": x}", " on line 0"}, Case{"{\n\"a\": 1,\n\"b\" 2}", " on line 2"}}) {
        LogCapture log;
        EXPECT_EQ(json_decode(S(c.text)), -1) << c.text;
        const QString error = JsonErrorText().ToQString();
        EXPECT_TRUE(error.endsWith(QLatin1String(c.lineSuffix))) << error.toStdString();
        EXPECT_GT(error.size(), int(strlen(c.lineSuffix)));
        EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("JSON error: ") + error});
    }
}

TEST(JsonLoad, KindRegisterRecordsTheKindOfEveryObjectMember) {
    IntHashMap* kinds = new IntHashMap();
    const int64_t root =
        json_load_from_string(S(R"({"f": false, "n": 0, "z": null, "a": [], "o": {}, "s": ""})"), VarType(kinds->id));
    ASSERT_GE(root, 0);
    EXPECT_EQ(kinds->Size(), 2);  // the root map and the inner empty map
    ASSERT_TRUE(kinds->Exists(VarType(root)));
    Map* rootKinds = DsFindMap(kinds->Find(VarType(root)));
    ASSERT_NE(rootKinds, nullptr);
    const std::pair<const char*, int64_t> expected[] = {{"f", 2}, {"n", 0}, {"z", 3}, {"a", 4}, {"o", 5}, {"s", 1}};
    for (const auto& [key, code] : expected) EXPECT_EQ(rootKinds->Find(Key(key)).ToInt(), code) << key;
    const VarType innerId = MapOf(root)->Find(Key("o"));
    EXPECT_TRUE(kinds->Exists(innerId));

    // Anything but an IntHashMap is no register.
    Map* ordered = new Map();
    const int64_t plain = json_load_from_string(S(R"({"a": {}})"), VarType(ordered->id));
    EXPECT_EQ(ordered->Size(), 0);
    delete MapOf(plain);
    delete ordered;
    delete MapOf(root);
    delete kinds;
}

// The repair pass on its own: each text, the repaired text ("" when it cannot
// be repaired), and the two counters it leaves.
TEST(JsonRepair, RepairsNonNumberWordsAndCutsBackToTheLastSoundPoint) {
    struct Case {
        const char* what;
        const char* text;
        const char* repaired;
        int64_t values;
        int64_t cut;
    };
    const Case cases[] = {
        {"non-finite words", R"({"a": NaN, "b": -Infinity, "c": nan(ind), "d": 1.#QNAN})",
         R"({"a": 0, "b": 0, "c": 0, "d": 0})", 4, 0},
        {"more spellings", R"([inf, +INF, -1.#IND, nan, -nan(snan)])", "[0, 0, 0, 0, 0]", 5, 0},
        {"words in strings stay", R"({"a": "NaN", "b": NaN})", R"({"a": "NaN", "b": 0})", 1, 0},
        {"escaped quote inside a string", R"({"a": "x\"NaN", "b": NaN})", R"({"a": "x\"NaN", "b": 0})", 1, 0},
        {"longer words are no numbers", R"({"info": infox})", "", 0, 0},
        {"cut in an array of numbers", R"({"a": 1, "b": [1, 2, 3)", R"({"a": 1})", 0, 15},
        {"cut in the second object of an array", R"({"a": [{"x": 1}, {"y": )", R"({"a": [{"x": 1}]})", 0, 7},
        {"cut after a string member", R"({"a": "s", "b": tr)", R"({"a": "s"})", 0, 9},
        {"trailing blanks and NULs never count", "{\"a\": 1, \"b\": \n\t \r", R"({"a": 1})", 0, 6},
        {"stray closer ends the cut points", R"({"a": 1}], "b": 2, "c)", "", 0, 0},
        {"first byte is no bracket", R"(x{"a": 1})", "", 0, 0},
        {"nothing left", " \n", "", 0, 0},
    };
    for (const Case& c : cases) {
        json_load_repair_clear();
        LogCapture log;
        const QString repaired = json_load_repair_text(S(c.text)).ToQString();
        EXPECT_EQ(repaired, QString::fromUtf8(c.repaired)) << c.what;
        const ArrType counters = json_load_repair();
        ASSERT_EQ(counters.length, 2);
        EXPECT_EQ(counters.data[0].type, VarType::TInteger);
        EXPECT_EQ(counters.data[0].integer, c.values) << c.what;
        EXPECT_EQ(counters.data[1].integer, c.cut) << c.what;
    }
    // The NULs of the trailing-blank case, which a C string cannot carry.
    QByteArray withNuls("{\"a\": [1, 2], \"b\": [3");
    withNuls.append(3, '\0');
    EXPECT_EQ(JsonRepairUtf8(withNuls), QByteArray(R"({"a": [1, 2]})"));
    EXPECT_EQ(JsonCounters().bytesCut, 9);
}

TEST(JsonRepair, TriesTheNewestCutPointsFirst) {
    // Every candidate parses; the newest one keeps the most.
    QByteArray text("{\"list\": [");
    for (int i = 0; i < 500; ++i) text.append("{\"i\": " + QByteArray::number(i) + "}, ");
    text.append("{\"i\": ");
    const QByteArray repaired = JsonRepairUtf8(text);
    ASSERT_FALSE(repaired.isEmpty());
    EXPECT_TRUE(repaired.endsWith("{\"i\": 499}]}")) << repaired.right(40).toStdString();
}

TEST(JsonRepair, ClosesTheBracketsOpenAtTheCutEvenWhenTheNestingChangedAfterIt) {
    // The stack at the chosen cut is not the stack at the end of the text.
    QByteArray deep(400, '[');
    for (int i = 0; i < 20000; ++i) deep.append("[],");
    deep.append("[], {\"x\": [1, {\"y\": [2");
    const QByteArray repaired = JsonRepairUtf8(deep);
    ASSERT_FALSE(repaired.isEmpty());
    EXPECT_TRUE(JsonParses(repaired));
    EXPECT_TRUE(repaired.endsWith("[]" + QByteArray(400, ']'))) << repaired.right(20).toStdString();

    // Siblings opened and closed before the cut leave no closer behind.
    const QByteArray mixed("{\"a\": [{\"b\": [1]}, {\"c\": {}}], \"d\": [[1], [2], [3");
    EXPECT_EQ(JsonRepairUtf8(mixed), QByteArray("{\"a\": [{\"b\": [1]}, {\"c\": {}}], \"d\": [[1], [2]]}"));
}

TEST(JsonLoad, FilesAreRepairedAndTheRepairIsLogged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nonFinite =
        WriteFile(dir, "nan.json", R"({"a": NaN, "b": -Infinity, "c": nan(ind), "d": 1.#QNAN, "e": "NaN"})");
    {
        LogCapture log;
        const int64_t root = json_load(S(nonFinite.toUtf8().constData()), VarType());
        ASSERT_GE(root, 0);
        Map* map = MapOf(root);
        for (const char* key : {"a", "b", "c", "d"}) {
            const VarType v = map->Find(Key(key));
            EXPECT_EQ(v.type, VarType::TReal) << key;
            EXPECT_EQ(v.real, 0.0) << key;
        }
        EXPECT_EQ(map->Find(Key("e")).ToStr().ToQString(), QStringLiteral("NaN"));
        const QStringList lines = log.Lines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("JSON error: ")));
        EXPECT_EQ(lines[1], QStringLiteral("JSON file repaired: ") + nonFinite +
                                QStringLiteral(", 4 values that were not numbers set to 0, 0 bytes cut from the end"));
        delete map;
    }

    const QString cut = WriteFile(dir, "cut.json", "{\"a\": 1, \"b\": [1, 2, 3");
    {
        LogCapture log;
        const int64_t root = json_load(S(cut.toUtf8().constData()), VarType());
        ASSERT_GE(root, 0);
        Map* map = MapOf(root);
        EXPECT_EQ(map->Size(), 1);
        EXPECT_EQ(map->Find(Key("a")).real, 1.0);
        EXPECT_EQ(Containing(log.Lines(), QStringLiteral("JSON file repaired: ")),
                  QStringList{QStringLiteral("JSON file repaired: ") + cut +
                              QStringLiteral(", 0 values that were not numbers set to 0, 15 bytes cut from the end")});
        delete map;
    }
}

TEST(JsonLoad, FilesThatCannotBeReadGiveMinusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    JsonCounters().notNumbersRepaired = 7;
    JsonCounters().bytesCut = 8;
    {
        LogCapture log;
        EXPECT_EQ(json_load(S(dir.filePath("missing.json").toUtf8().constData()), VarType()), -1);
        EXPECT_TRUE(log.Lines().isEmpty());
        EXPECT_EQ(json_load(S(dir.path().toUtf8().constData()), VarType()), -1);  // a folder
        EXPECT_TRUE(log.Lines().isEmpty());
        EXPECT_EQ(JsonCounters().notNumbersRepaired, 7);  // untouched when the file cannot be opened
    }

    const QString empty = WriteFile(dir, "empty.json", "");
    {
        LogCapture log;
        EXPECT_EQ(json_load(S(empty.toUtf8().constData()), VarType()), -1);
        EXPECT_TRUE(log.Lines().isEmpty());
        EXPECT_EQ(JsonCounters().notNumbersRepaired, 0);
        EXPECT_EQ(JsonCounters().bytesCut, 0);
    }

    // Not JSON at all: the reader's own error text is kept for the caller.
    const QString garbage = WriteFile(dir, "garbage.json", "{this is not json");
    {
        LogCapture log;
        EXPECT_EQ(json_load(S(garbage.toUtf8().constData()), VarType()), -1);
        const QString error = JsonErrorText().ToQString();
        EXPECT_TRUE(error.endsWith(QLatin1String(" on line 0")));
        EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("JSON error: ") + error});
    }
}

// The script entries fill missing trailing arguments with their defaults: no
// kind register for json_load, no backup for file_save_atomic.
TEST(JsonScripts, MissingArgumentsTakeTheDefaults) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteFile(dir, "a.json", R"({"a": {}})");
    Buffer* buffer = new Buffer(2, false, 1);
    VarType args[2] = {VarType(buffer->id), VarType(StringType::FromQString(path))};
    EXPECT_EQ(zb_script_callable_file_save_atomic(-4, -4, VarArgs(args, args + 2)).ToBool(), true);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".backup0")));
    delete buffer;

    WriteFile(dir, "a.json", R"({"a": {}})");
    const int64_t mapsBefore = Asset::LiveCount(AssetKind::Map);
    const VarType root = zb_script_callable_json_load(-4, -4, VarArgs(args + 1, args + 2));
    EXPECT_EQ(root.type, VarType::TInteger);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Map), mapsBefore + 2);  // no companion maps
    delete DsFindMap(root);
}

}  // namespace
}  // namespace CppProject
