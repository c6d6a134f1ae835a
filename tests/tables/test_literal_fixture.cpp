// The pool generated from the fixture source: numbering by first use, the
// texts the macro yields, and the generator's walk and rejections.
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "tests/tables/literal_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using CppProject::LiteralPoolSize;
using CppProject::StringType;

namespace {

int64_t firstRunTimeId = -1;

class PoolEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        StringType::Table::AddThread(QThread::currentThread());
        CppProject::InternLiteralTable();
        firstRunTimeId = StringType::FromQString(QStringLiteral("made at run time")).Id();
    }
};

::testing::Environment* const poolEnvironment = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

struct GeneratorRun {
    int exitCode;
    QString errors;
};

GeneratorRun Generate(const QString& base, const QString& output) {
    QProcess process;
    process.start(QStringLiteral(ZB_PYTHON), {QStringLiteral(ZB_POOL_GENERATOR), QStringLiteral("--base"), base,
                                               QStringLiteral("--output"), output, QStringLiteral("src")});
    process.waitForFinished(60000);
    return GeneratorRun{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(LiteralFixturePool, TextsAreNumberedByFirstUse) {
    struct Case {
        const StringType& handle;
        int64_t id;
        const char* text;
    };
    const Case cases[] = {
        {LiteralFixture::Empty(), 0, ""},
        {LiteralFixture::Cube(), 1, "cube"},
        {LiteralFixture::CubeAgain(), 1, "cube"},
        {LiteralFixture::Escaped(), 2, "tab\there \"q\" \\ AA \xc2\xb0"},
        {LiteralFixture::Joined(), 3, "m/s\xc2\xb2"},
        {LiteralFixture::TwoLines(), 4, "line one\nline two"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.handle.Id(), c.id) << c.text;
        EXPECT_EQ(c.handle.ToQString(), QString::fromUtf8(c.text));
        EXPECT_FALSE(c.handle.HoldsEntry());
    }
    // Comments and string contents are no uses.
    EXPECT_EQ(LiteralPoolSize(), 5);
    EXPECT_EQ(firstRunTimeId, LiteralPoolSize());
    EXPECT_EQ(&LiteralFixture::Cube(), &LiteralFixture::Cube());  // one handle per use site
}

TEST(LiteralFixturePool, InterningThePoolTwiceIsRefusedAndChangesNothing) {
    const int64_t next = StringType::Table::Main()->NextId();
    QString error;
    try {
        CppProject::InternLiteralTable();
    } catch (const QString& text) {
        error = text;
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("The literal pool needs a fresh main string table\nin "
                                                "CppProject::InternLiteralTable:")))
        << error.toStdString();
    EXPECT_EQ(StringType::Table::Main()->NextId(), next);
    EXPECT_EQ(StringType::FromQString(QStringLiteral("cube")).Id(), 1);
    EXPECT_EQ(StringType::LiteralCount(), LiteralPoolSize());
}

TEST(LiteralPoolGenerator, WalksFilesInPathOrderAndRewritesOnlyChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("src/b/one.cpp"), "auto& x = ZB_LIT(\"beta\");\nauto& y = ZB_LIT(\"shared\");\n");
    WriteFile(dir.filePath("src/a.cpp"), "auto& x = ZB_LIT(\"alpha\"); auto& y = ZB_LIT(\"shared\");\n");
    WriteFile(dir.filePath("src/a/z.h"), "#define ZB_LIT(text) text\nauto& z = ZB_LIT(\"zeta\");\n");
    WriteFile(dir.filePath("src/notes.txt"), "ZB_LIT(\"not a source\")\n");
    const QString output = dir.filePath("out/pool.cpp");
    const GeneratorRun run = Generate(dir.path(), output);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pool = file.readAll();
    file.close();
    EXPECT_TRUE(pool.contains("LiteralPoolSize() { return 5; }"));
    EXPECT_FALSE(pool.contains("not a source"));
    const qsizetype positions[] = {pool.indexOf("    \"\",\n"), pool.indexOf("\"alpha\""), pool.indexOf("\"shared\""),
                                   pool.indexOf("\"zeta\""), pool.indexOf("\"beta\"")};
    for (size_t i = 0; i + 1 < std::size(positions); ++i) {
        EXPECT_GE(positions[i], 0);
        EXPECT_LT(positions[i], positions[i + 1]) << i;
    }

    const QDateTime written = QFileInfo(output).lastModified();
    QThread::msleep(20);
    ASSERT_EQ(Generate(dir.path(), output).exitCode, 0);
    EXPECT_EQ(QFileInfo(output).lastModified(), written);
}

TEST(LiteralPoolGenerator, RejectsUsesThatAreNotPlainLiterals) {
    struct Case {
        const char* use;
        const char* message;
    };
    const Case cases[] = {
        {"ZB_LIT(name)", "ZB_LIT takes string literals only"},
        {"ZB_LIT(\"a\" + b)", "ZB_LIT takes string literals only"},
        {"ZB_LIT(u8\"x\")", "ZB_LIT takes plain narrow string literals only"},
        {"ZB_LIT \"x\"", "ZB_LIT must be followed by a string literal in parentheses"},
        {"ZB_LIT(\"a\\0b\")", "a literal of the pool may not hold a NUL character"},
        {"ZB_LIT(\"\\xff\")", "literal is not valid UTF-8"},
        {"ZB_LIT(\"\\q\")", "unknown escape \\q"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        WriteFile(dir.filePath("src/bad.cpp"), QByteArray("// first line\nint x;\nauto& s = ") + c.use + ";\n");
        const QString output = dir.filePath("pool.cpp");
        const GeneratorRun run = Generate(dir.path(), output);
        EXPECT_EQ(run.exitCode, 1) << c.use;
        EXPECT_TRUE(run.errors.contains(QStringLiteral("src/bad.cpp:3: ") + QString::fromUtf8(c.message)))
            << c.use << " gave " << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}
