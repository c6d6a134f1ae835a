// Lists and maps, byte buffers, percent-encoding and the bug-report link.
#include "tests/scripts/app_lib/test_files.h"

#include "runtime/app/error_dialog.h"
#include "runtime/app/encoder.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/log/log.h"
#include "scripts/app/files/links.h"
#include "scripts/app/lib/buffer_helpers.h"
#include "scripts/app/lib/ds_helpers.h"
#include "scripts/app/report/report.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace CppProject {
namespace Testing {
namespace {

VarType S(const QString& text) { return VarType(StringType::FromQString(text)); }
VarType I(int64_t v) { return VarType(v); }

TEST(ListsAndMaps, ValidityMergingAndLookup) {
    const int64_t list = ds_list_create(), map = ds_map_create();
    EXPECT_EQ(ds_list_valid(I(list)), 1);
    EXPECT_EQ(ds_list_valid(I(map)), 0) << "a map is no list";
    EXPECT_EQ(ds_map_valid(I(-4)), 0);
    EXPECT_EQ(ds_map_valid(S("1")), 0);

    ds_list_insert(list, 0, I(1));
    ds_list_insert(list, 1, I(2));
    ds_list_merge(I(list), I(list));
    EXPECT_EQ(ds_list_size(list), 4) << "merged into itself once, not without end";
    ds_list_delete_value(I(list), I(2));
    EXPECT_EQ(ds_list_size(list), 3);
    EXPECT_EQ(ds_list_find_index(list, I(2)), 2) << "only the first equal entry goes";

    ds_map_add(map, S("a"), I(1));
    ds_map_add(map, S("b"), I(7));
    const int64_t other = ds_map_create();
    ds_map_add(other, S("a"), I(5));
    ds_map_add(other, S("c"), I(7));
    ds_map_merge(I(map), I(other), VarType(false));
    EXPECT_EQ(ds_map_find_value(map, S("a")).ToInt(), 1) << "kept without overwrite";
    EXPECT_EQ(ds_map_find_value(map, S("c")).ToInt(), 7) << "a missing key is added";
    ds_map_merge(I(map), I(other), VarType(true));
    EXPECT_EQ(ds_map_find_value(map, S("a")).ToInt(), 5);
    EXPECT_EQ(ds_map_find_key(I(map), I(99)).type, VarType::TUndefined);
    EXPECT_EQ(ds_map_find_key(I(map), I(5)).ToStr().ToQString(), "a");

    ArrType a;
    a.Push(I(1));
    a.Push(I(2));
    EXPECT_EQ(array_find_index_str(VarType(a), S("2")), 1);
    EXPECT_EQ(array_find_index_str(VarType(a), S("3")), -1);
    ds_list_destroy(list);
    ds_map_destroy(map);
    ds_map_destroy(other);
    EXPECT_EQ(ds_map_valid(I(map)), 0) << "a destroyed map's id";
}

class Buffers : public ::testing::Test {
  protected:
    // The current buffer over these bytes, read from the start.
    void Over(const QByteArray& bytes) {
        if (id >= 0) buffer_delete(id);
        id = buffer_create(bytes.size() ? bytes.size() : 1, 1, 1);
        for (char c : bytes) buffer_write(id, 1, VarType(int64_t(uint8_t(c))));
        buffer_seek(id, 0, 0);
        JsonSaveBuffer() = VarType(id);
    }
    void TearDown() override { if (id >= 0) buffer_delete(id); }
    int64_t id = -1;
};

TEST_F(Buffers, ByteOrdersAndSigns) {
    const struct {
        QByteArray bytes;
        double (*read)();
        double value;
        const char* what;
    } cases[] = {{QByteArray("\xFF\xFE", 2), buffer_read_short_be, 65534, "short_be"},
                 {QByteArray("\xFF\xFE", 2), buffer_read_short, -257, "short"},
                 {QByteArray("\xFF\xFE", 2), buffer_read_short_be_signed, -2, "short_be signed"},
                 {QByteArray("\x80\0\0\0", 4), buffer_read_int_be, 2147483648.0, "int_be"},
                 {QByteArray("\x80\0\0\0", 4), buffer_read_int_be_signed, -2147483648.0, "int_be signed"},
                 {QByteArray("\0\0\0\x01\0\0\0\x02", 8), buffer_read_long_be, 4294967298.0, "long_be"},
                 {QByteArray("\x3F\xF0\0\0\0\0\0\0", 8), buffer_read_double_be, 1, "double_be"}};
    for (const auto& c : cases) {
        Over(c.bytes);
        EXPECT_EQ(c.read(), c.value) << c.what;
        EXPECT_TRUE(buffer_is_eof()) << c.what;
    }
}

TEST_F(Buffers, StringsRoundTripAndACorruptLengthIsCut) {
    Over(QByteArray());
    buffer_write_string_int(S("abc"));
    buffer_write_double_be(1);
    EXPECT_EQ(buffer_get_size(id), 15);
    EXPECT_EQ(buffer_peek(id, 0, 1).ToInt(), 3);
    EXPECT_EQ(buffer_peek(id, 7, 1).ToInt(), 0x3F);
    buffer_seek(id, 0, 0);
    EXPECT_EQ(buffer_read_string_int().ToQString(), "abc");

    Over(QByteArray("\xFF\xFF\xFF\x7F" "ab", 6));  // claims 2 GB, holds 2 bytes
    EXPECT_EQ(buffer_read_string_int().ToQString(), "ab");
    Over(QByteArray("\xFF\xFF\xFF\xFF" "ab", 6));  // a negative length
    EXPECT_EQ(buffer_read_string_int().ToQString(), "");
}

TEST(Links, PercentEncodingOfUtf8) {
    const struct {
        QString text, encoded;
    } cases[] = {{QString(QChar(0xAC00)) + " a&b=c/", "%EA%B0%80%20a%26b%3Dc%2F"},
                 {QString::fromUcs4(U"\U0001F600"), "%F0%9F%98%80"},
                 {"Az09-._~", "Az09-._~"},
                 {"", ""},
                 {"?#:@", "%3F%23%3A%40"}};
    for (const auto& c : cases) EXPECT_EQ(url_encode_utf8(S(c.text)).ToQString(), c.encoded) << c.encoded.toStdString();
    EXPECT_EQ(url_encode_byte(10).ToQString(), "%0A");
    EXPECT_EQ(url_encode_byte(255).ToQString(), "%FF");
}

class Report : public ::testing::Test {
  protected:
    void SetUp() override {
        working_directory = StringType::FromQString(root.path() + "/");
        temporary_directory = StringType::FromQString(root.path() + "/temp/");
        QDir().mkpath(root.path() + "/temp");
    }
    void TearDown() override {
        working_directory = StringType();
        temporary_directory = StringType();
    }
    QString Body(const QString& error) {
        const QString link = report_bug_mail_url(S(error)).ToQString();
        return QUrl::fromPercentEncoding(link.mid(link.indexOf("&body=") + 6).toLatin1());
    }
    QString Log() const { return root.path() + "/Data/" + log_file_name().ToQString(); }
    QTemporaryDir root;
};

TEST_F(Report, SubjectBodyAndTheNewestLogLinesThatFit) {
    const QString link = report_bug_mail_url(S("")).ToQString();
    EXPECT_TRUE(link.startsWith("mailto:" + ReportAddress() + "?subject=Tav%20Razezud%201.9.0%20bug%20report&body="));
    EXPECT_FALSE(Body("").contains("Error: "));
    EXPECT_FALSE(Body("").contains("--- Log ---")) << "no log file";
    EXPECT_TRUE(Body("").contains("Version: Tav Razezud 1.9.0\n"));
    EXPECT_TRUE(report_bug_mail_url(S("x")).ToQString().contains("%20error%20report&body="));
    EXPECT_TRUE(Body(QString(1000, 'e') + QChar(0xE9)).contains("Error: " + QString(300, 'e') + "\n"));

    QByteArray log;
    for (int i = 0; i < 100; ++i) log += "line " + QByteArray::number(i) + "\n";
    WriteFile(Log(), log);
    const QString withLog = report_bug_mail_url(S("")).ToQString();
    EXPECT_LE(withLog.size(), 1900);
    const QString body = Body("");
    EXPECT_TRUE(body.contains("--- Log ---\n"));
    EXPECT_TRUE(body.endsWith("line 98\nline 99\n"));
    EXPECT_FALSE(body.contains("line 39\n")) << "at most the last 60 lines";

    WriteFile(Log(), "short\n" + QByteArray(3000, 'x') + "\n");
    EXPECT_FALSE(Body("").contains("--- Log ---")) << "the newest line alone does not fit";
    EXPECT_FALSE(Body("").contains("short"));
}

}  // namespace
}  // namespace Testing
}  // namespace CppProject
