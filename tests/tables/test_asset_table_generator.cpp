// The asset table generator on small fixtures written by the test: rows and
// bindings it emits, and the table and binding faults it refuses.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct GeneratorRun {
    int exitCode = -1;
    QString errors;
    QString output;  // the generated C++
};

class Generator : public ::testing::Test {
  protected:
    QTemporaryDir dir;

    void Write(const QString& name, const QByteArray& text) {
        ASSERT_TRUE(QFileInfo(dir.filePath(name)).dir().mkpath("."));
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    GeneratorRun Generate(const QByteArray& table, const QByteArray& sourcesList) {
        Write("table.txt", table);
        Write("sources.txt", sourcesList);
        QProcess p;
        p.start(QStringLiteral(ZB_PYTHON),
                {QStringLiteral(ZB_TABLE_GENERATOR), "--table", dir.filePath("table.txt"), "--sources",
                 dir.filePath("sources.txt"), "--base", dir.path(), "--output", dir.filePath("out/rows.cpp"),
                 "--depfile", dir.filePath("out/rows.cpp.d")});
        p.waitForFinished(30000);
        GeneratorRun r;
        r.exitCode = p.exitCode();
        r.errors = QString::fromUtf8(p.readAllStandardError());
        QFile out(dir.filePath("out/rows.cpp"));
        if (out.open(QIODevice::ReadOnly)) r.output = QString::fromUtf8(out.readAll());
        return r;
    }
};

const QByteArray kTable =
    "# fixture\n"
    "sprite 81 spr_a 2 1 -1 16 8 2 1\n"
    "shader 133 shader_B\n"
    "script 207 first_script\n"
    "script 209 second_script\n";

}  // namespace

TEST_F(Generator, BindsEachZbScriptToItsRowAndLeavesTheOthersUnbound) {
    Write("area/one.cpp",
          "// ZB_SCRIPT(second_script) in a comment binds nothing\n"
          "#define ZB_SCRIPT(name) unrelated\n"
          "const char* s = \"ZB_SCRIPT(second_script)\";\n"
          "ZB_SCRIPT(first_script, -4, \"\");\n");
    const GeneratorRun r = Generate(kTable, "linked area/one.cpp\nunlinked other/none.cpp\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.output.contains("{81, \"spr_a\", 2, 1, -1, 16, 8, 2, 1},"));
    EXPECT_TRUE(r.output.contains("{133, \"shader_B\"},"));
    EXPECT_TRUE(r.output.contains("{207, \"first_script\", &zb_script_callable_first_script, 0},"));
    EXPECT_TRUE(r.output.contains("{209, \"second_script\", nullptr, -1},"));
    EXPECT_TRUE(r.output.contains("\"area\","));
    QFile dep(dir.filePath("out/rows.cpp.d"));
    ASSERT_TRUE(dep.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(dep.readAll()).contains("area/one.cpp"));
}

TEST_F(Generator, RefusesFaultyTablesAndBindings) {
    struct Case {
        const char* what;
        QByteArray table;
        QByteArray source;  // written as area/one.cpp, listed as linked unless `state` says otherwise
        const char* state;
        const char* error;
    };
    const Case cases[] = {
        {"falling index", kTable + "script 208 late_script\n", "", "linked", "does not rise above 209"},
        {"names equal when case is ignored", kTable + "script 300 First_Script\n", "", "linked",
         "repeats 'first_script'"},
        {"short sprite row", "sprite 81 spr_a 1 0 0 16\n", "", "linked", "a sprite row has 10 fields"},
        {"unknown kind", "font 81 fnt\n", "", "linked", "unknown row kind 'font'"},
        {"binding of no row", kTable, "ZB_SCRIPT(missing_script);\n", "linked", "names no script row"},
        {"bound twice", kTable, "ZB_SCRIPT(first_script);\nZB_SCRIPT(first_script);\n", "linked",
         "is bound a second time"},
        {"binding in a library the table does not link", kTable, "ZB_SCRIPT(first_script);\n", "unlinked",
         "configure the build again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("area/one.cpp", c.source);
        const GeneratorRun r = Generate(c.table, QByteArray(c.state) + " area/one.cpp\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.error))) << r.errors.toStdString();
    }
}
