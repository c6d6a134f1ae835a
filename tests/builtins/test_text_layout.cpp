// Interface text layout: wrapping at spaces, inside words and between CJK
// characters (never before closing punctuation), the line limit's ellipsis,
// balanced lines, the wrap cache per font, and the fit and range built-ins.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/layout_check.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/map.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/graphics/font.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <vector>

namespace CppProject {
namespace {

const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Holds U+4E00 and U+3002, enough for a CJK line-breaking fixture.
const char* const hanFace = "/usr/share/fonts/truetype/noto/NotoTraditionalNushu-Regular.ttf";

VarType Str(const QString& s) { return VarType(StringType::FromQString(s)); }
VarType Array(std::initializer_list<VarType> items) {
    ArrType a;
    for (const VarType& v : items) a.Push(v);
    return VarType(std::move(a));
}
std::vector<double> Reals(const ArrType& a) {
    std::vector<double> out;
    for (int64_t i = 0; i < a.length; ++i) out.push_back(a.data[i].ToReal());
    return out;
}

TEST(FitBuiltins, ShareSpreadAndRowsOfWidths) {
    using V = std::vector<double>;
    EXPECT_EQ(Reals(ui_fit_share(Array({100, 100}), 50, 200)), (V{25, 25}));
    EXPECT_EQ(Reals(ui_fit_share(Array({10, 80}), 60, 100)), (V{10, 50}));
    EXPECT_EQ(Reals(ui_fit_share(Array({10, 80}), 60, 40)), (V{10, 40}));
    EXPECT_EQ(Reals(ui_fit_share(Array({30, 300, 30}), 200, 1000)), (V{30, 140, 30})) << "input order kept";
    EXPECT_EQ(Reals(ui_fit_share(Array({10, 10, 10}), 20, 100)), (V{6, 6, 6})) << "floored shares";
    EXPECT_EQ(Reals(ui_fit_share(Array({Str("x"), -5, 40}), 30, 100)), (V{0, 0, 30}))
        << "non-numbers and negatives count as 0";
    EXPECT_EQ(Reals(ui_fit_share(VarType(3.0), 30, 100)), V{});

    EXPECT_EQ(Reals(ui_fit_spread(Array({10, 50}), 100)), (V{50, 50}));
    EXPECT_EQ(Reals(ui_fit_spread(Array({10, 80}), 100)), (V{20, 80}));
    EXPECT_EQ(Reals(ui_fit_spread(Array({10, 80}), 50)), (V{10, 40}));
    EXPECT_EQ(Reals(ui_fit_spread(Array({}), 100)), V{});

    struct Rows {
        VarType widths;
        double total, rows;
    } rows[] = {
        {Array({50, 50, 50, 50}), 120, 2},
        {Array({200}), 100, 1},
        {Array({}), 100, 1},
        {Array({100, 100, 100}), 150, 3},
        {Array({10, 10, 10, 10, 10}), 25, 3},  // groups of 2, 2, 1
        {Array({10, 10, 10}), 1000, 1},
    };
    for (const Rows& c : rows) EXPECT_EQ(ui_fit_rows(c.widths, c.total), c.rows) << c.total;
}

TEST(FitBuiltins, ViewRangeKeepsSpanAndCentreInBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double a, b, minSpan, maxSpan, limit, low, high;
    } cases[] = {
        {5, 1, 2, 100, 1000, 1, 5},
        {0, 0.5, 2, 100, 1000, -0.75, 1.25},
        {-inf, 3, 0.5, 100, 1000, -1, 1},
        {std::nan(""), 3, 4, 100, 1000, -2, 2},
        {0, 1000, 2, 100, 1e9, 450, 550},
        {100, 110, 2, 100, 50, 45, 55},
        {-100, -110, 2, 100, 50, -55, -45},
        {0, 10, 20, 5, 1000, 2.5, 7.5},  // maxSpan wins when minSpan is larger
    };
    for (const Case& c : cases) {
        const std::vector<double> r = Reals(ui_view_range(c.a, c.b, c.minSpan, c.maxSpan, c.limit));
        ASSERT_EQ(r.size(), 2u);
        EXPECT_DOUBLE_EQ(r[0], c.low) << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(r[1], c.high) << c.a << " " << c.b;
    }
}

class TextWrap : public Testing::SurfaceDrawTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        saved = fontFallback;
        fontFallback = FontFallbackSettings();
        ASSERT_TRUE(QFile::exists(dejaVu)) << "fonts-dejavu-core is missing";
        font = font_add(StringType::FromCStr(dejaVu), 12, false, false, 0, 0);
        draw_set_font(font);
    }
    void TearDown() override {
        FinishDrawing();
        font_delete(font);
        for (int64_t f : others) font_delete(f);
        fontFallback = saved;
        SurfaceDrawTest::TearDown();
    }
    int64_t W(const QString& s) { return CurrentFontWidth(s); }
    QString Wrap(const QString& s, double width, int64_t lines) {
        return ui_text_wrap(Str(s), width, lines).ToStr().ToQString();
    }
    FontFallbackSettings saved;
    int64_t font = -1;
    std::vector<int64_t> others;
};

TEST_F(TextWrap, FittingTextStaysAndWordsBreakAtSpaces) {
    EXPECT_EQ(Wrap("ab\ncd", 1000, 3), "ab\ncd") << "a text that fits keeps its line feeds";
    EXPECT_EQ(ui_text_wrap(VarType(5.0), 100, 3).ToStr().ToQString(), "") << "not a String";
    EXPECT_EQ(Wrap("hello world", 0, 3), "hello world");
    EXPECT_EQ(Wrap("hello world", 10, 0), "hello world");

    EXPECT_EQ(Wrap("hello world", W("hello w"), 3), "hello\nworld");
    // Latin punctuation gives no break: only the space does.
    EXPECT_EQ(Wrap("aa bb.cc", W("aa bb.c"), 3), "aa\nbb.cc");
    EXPECT_EQ(Wrap("ab", 1, 5), "a\nb") << "a character wider than the width still makes a line";

    // A word wider than the width is cut inside it; nothing is lost.
    const QString word = "abcdefghij";
    const int64_t width = W("abc");
    const QString wrapped = Wrap(word, width, 10);
    EXPECT_EQ(QString(wrapped).remove('\n'), word);
    EXPECT_GT(wrapped.count('\n'), 1);
    for (const QString& line : wrapped.split('\n')) EXPECT_LE(W(line), width) << line.toStdString();
}

TEST_F(TextWrap, LineLimitEndsInAnEllipsisThatFits) {
    const QString text = "one two three four five six seven eight";
    const int64_t width = W("one two thr");
    const QString one = Wrap(text, width, 1);
    EXPECT_FALSE(one.contains('\n'));
    EXPECT_TRUE(one.endsWith("...")) << one.toStdString();
    EXPECT_LE(W(one), width);
    EXPECT_TRUE(one.startsWith("one two"));

    const QString two = Wrap(text, width, 2);
    ASSERT_EQ(two.count('\n'), 1) << two.toStdString();
    EXPECT_TRUE(two.endsWith("..."));
    for (const QString& line : two.split('\n')) EXPECT_LE(W(line), width);

    EXPECT_EQ(Wrap(text, W("."), 1), "...") << "only the ellipsis is left when nothing else fits";
}

TEST_F(TextWrap, TwoLinesAreBalanced) {
    const QString text = "aaaa bbbb cccc dddd eeee ffff";
    const double width = std::ceil(W(text) * 0.85);
    bool cut = false;
    const QStringList greedy = text_wrap_lines(text, width, 5, cut);
    ASSERT_EQ(greedy.size(), 2);
    ASSERT_GT(W(greedy[0]) - W(greedy[1]), W("aaaa bbbb")) << "the fixture is lopsided without balancing";

    const QStringList lines = Wrap(text, width, 5).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_LE(std::abs(W(lines[0]) - W(lines[1])), W("aaaa ")) << lines.join('|').toStdString();
    EXPECT_EQ(lines.join(' '), text);
}

TEST_F(TextWrap, CjkBreaksBetweenIdeographsButNeverBeforeClosingMarks) {
    ASSERT_TRUE(QFile::exists(hanFace)) << "fonts-noto-core is missing";
    QTemporaryDir dir;
    const QString ja = dir.filePath("ja.ttf");
    ASSERT_TRUE(QFile::copy(hanFace, ja));
    font_fallback_add("ja", ja);
    font_fallback_language("ja");
    const int64_t cjk = font_add(StringType::FromCStr(dejaVu), 12, false, false, 0, 0);
    others.push_back(cjk);
    draw_set_font(cjk);
    const int64_t ideograph = W(QString(QChar(0x4E00)));
    ASSERT_GT(ideograph, 0);
    ASSERT_GT(W(QString(QChar(0x3002))), 0);

    const QString text = QString::fromUtf8("一一一。一一一一。一一。一");
    bool brokeBetweenIdeographs = false;
    for (int k = 2; k <= 6; ++k) {
        const QString wrapped = Wrap(text, double(k * ideograph) + 0.5, 20);
        EXPECT_EQ(QString(wrapped).remove('\n'), text) << k;
        for (const QString& line : wrapped.split('\n')) {
            EXPECT_FALSE(line.startsWith(QChar(0x3002))) << k << ": " << wrapped.toStdString();
            brokeBetweenIdeographs |= line.startsWith(QChar(0x4E00)) && line != wrapped.split('\n').first();
        }
    }
    EXPECT_TRUE(brokeBetweenIdeographs) << "CJK text breaks without spaces";
}

TEST_F(TextWrap, CachedResultsBelongToTheirFont) {
    const QString text = "hello wide world";
    const double width = W("hello wide");
    const QString small = Wrap(text, width, 5);
    EXPECT_EQ(small, "hello wide\nworld");
    EXPECT_EQ(Wrap(text, width, 5), small);

    const int64_t big = font_add(StringType::FromCStr(dejaVu), 24, false, false, 0, 0);
    others.push_back(big);
    draw_set_font(big);
    const QString large = Wrap(text, width, 5);
    EXPECT_NE(large, small);
    for (const QString& line : large.split('\n')) EXPECT_LE(W(line), width) << large.toStdString();
}

TEST_F(TextWrap, CutInterfaceTextsAreReportedToTheLayoutCheck) {
    const LanguageMaps saved = languageMaps;
    languageMaps.english = languageMaps.current = ds_map_create();
    Map* texts = static_cast<Map*>(Asset::Find(languageMaps.english, AssetKey(AssetKind::Map)));
    const QString wrapped = "A label far too long for its place";
    const QString limited = "Another label that is cut";
    texts->Set(Str("w"), DsEntry(Str(wrapped)));
    texts->Set(Str("l"), DsEntry(Str(limited)));
    QTemporaryDir dir;
    const QString report = dir.filePath("layout.txt");

    ui_layout_begin();
    Wrap(wrapped, W("A label"), 1);
    string_limit(Str(limited), VarType(double(W("Another"))), StringType::FromCStr("..."));
    Wrap("Not an interface text that is cut", W("Not"), 1);
    const double findings = ui_layout_end(StringType::FromCStr("t"), StringType::FromQString(report));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_EQ(findings, 2) << content.toStdString();
    EXPECT_TRUE(content.contains("cut | " + wrapped)) << content.toStdString();
    EXPECT_TRUE(content.contains("cut | " + limited)) << content.toStdString();

    // A cached wrap still reports its cut.
    ui_layout_begin();
    Wrap(wrapped, W("A label"), 1);
    EXPECT_EQ(ui_layout_end(StringType::FromCStr("t"), StringType::FromQString(report)), 1);

    delete texts;
    languageMaps = saved;
    text_cache_clear();
}

}  // namespace
}  // namespace CppProject
