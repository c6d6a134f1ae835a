// The built-in pictures in the resource bundle and the program's own fonts
// and sounds: every sprite row's frames at the row's size with its origin on
// the frame, the 4x sheets laid out as the rows say and drawn again at 4x
// (not scaled from the frames), every icon frame visible when drawn tinted,
// the pixel font's advances through the sprite-font path, and the Data
// folder's fonts loading and sounds decoding.
#include "tests/graphics/surface_draw_test.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/graphics/sprite.h"
#include "runtime/natives/media/sound.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace CppProject {
namespace {

struct Row {
    int index = 0;
    QString name;
    int frames = 0;
    QPoint origin;
    QSize size;
    int sheetColumns = 0, sheetRows = 0;
};

QVector<Row> SpriteRows() {
    QVector<Row> rows;
    QFile f(QStringLiteral(ZB_ASSET_TABLE_FILE));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList w = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (w.size() < 10 || w[0] != "sprite") continue;
        rows.push_back({w[1].toInt(), w[2], w[3].toInt(), QPoint(w[4].toInt(), w[5].toInt()),
                        QSize(w[6].toInt(), w[7].toInt()), w[8].toInt(), w[9].toInt()});
    }
    return rows;
}

const Row* FindRow(const QVector<Row>& rows, const QString& name) {
    for (const Row& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

QImage Frame(const QString& name, int n) {
    return QImage(QString(":/Sprites/%1_frame_%2.png").arg(name).arg(n)).convertToFormat(QImage::Format_RGBA8888);
}

// Alpha of an image as 0..1 values, row-major.
std::vector<double> Alpha(const QImage& image) {
    std::vector<double> a;
    a.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) a.push_back(image.pixelColor(x, y).alphaF());
    return a;
}

// The mean size of the alpha steps between neighbouring pixels, weighted by
// the step: near 1 where edges are one pixel wide, small where they are
// smeared over several. No value for a picture without steps.
double EdgeSharpness(const QImage& image) {
    const std::vector<double> a = Alpha(image);
    const int w = image.width(), h = image.height();
    double sum = 0, squares = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = a[size_t(y * w + x)];
            if (x + 1 < w) {
                const double d = std::abs(a[size_t(y * w + x + 1)] - v);
                sum += d, squares += d * d;
            }
            if (y + 1 < h) {
                const double d = std::abs(a[size_t((y + 1) * w + x)] - v);
                sum += d, squares += d * d;
            }
        }
    return sum > 0 ? squares / sum : -1;
}

TEST(SpritePictures, EveryRowHasItsFramesAtItsSizeWithTheOriginOnTheFrame) {
    const QVector<Row> rows = SpriteRows();
    ASSERT_EQ(rows.size(), 51) << "the asset table's sprite rows";
    // The left pattern strip's row puts its origin one pixel left of the
    // picture; that row alone may lie off the frame.
    const QMap<QString, QPoint> offFrame = {{"spr_pattern_left", QPoint(-1, 0)}};
    int frames = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        for (int n = 0; n < r.frames; ++n, ++frames) {
            const QImage image = Frame(r.name, n);
            ASSERT_FALSE(image.isNull()) << "frame " << n << " missing";
            EXPECT_EQ(image.size(), r.size) << "frame " << n;
        }
        EXPECT_FALSE(QFile::exists(QString(":/Sprites/%1_frame_%2.png").arg(r.name).arg(r.frames)))
            << "a frame beyond the row's count";
        if (offFrame.contains(r.name)) {
            EXPECT_EQ(r.origin, offFrame[r.name]);
            continue;
        }
        EXPECT_TRUE(r.origin.x() >= 0 && r.origin.x() <= r.size.width() && r.origin.y() >= 0 &&
                    r.origin.y() <= r.size.height())
            << "origin " << r.origin.x() << "," << r.origin.y();
    }
    EXPECT_EQ(frames, 691);
}

TEST(SpritePictures, FourTimesSheetsHoldEveryFrameDrawnAgainAtFourTimesTheSize) {
    const QVector<Row> rows = SpriteRows();
    int sheets = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        const QString path = ":/SpritesHi/" + r.name + "_4x.png";
        if (r.sheetColumns == 0) {
            EXPECT_FALSE(QFile::exists(path)) << "a sheet the row does not list";
            continue;
        }
        ++sheets;
        const QImage sheet = QImage(path).convertToFormat(QImage::Format_RGBA8888);
        ASSERT_FALSE(sheet.isNull());
        const int w = r.size.width() * 4, h = r.size.height() * 4;
        ASSERT_EQ(sheet.size(), QSize(r.sheetColumns * w, r.sheetRows * h));
        for (int n = 0; n < r.frames; ++n) {
            SCOPED_TRACE(n);
            const QImage frame = Frame(r.name, n);
            const QImage cell = sheet.copy((n % r.sheetColumns) * w, (n / r.sheetColumns) * h, w, h);
            // The same picture: the cell averaged over 4 x 4 blocks is the frame.
            const std::vector<double> f = Alpha(frame), c = Alpha(cell);
            double diff = 0;
            bool soft = false, blocky = true;
            for (int y = 0; y < r.size.height(); ++y)
                for (int x = 0; x < r.size.width(); ++x) {
                    double sum = 0, lo = 1, hi = 0;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i) {
                            const double v = c[size_t((y * 4 + j) * w + x * 4 + i)];
                            sum += v, lo = std::min(lo, v), hi = std::max(hi, v);
                        }
                    const double v = f[size_t(y * r.size.width() + x)];
                    diff += std::abs(sum / 16 - v);
                    soft = soft || (v > 0 && v < 1);
                    blocky = blocky && hi == lo;
                }
            EXPECT_LT(diff / f.size(), 0.06) << "the cell is another picture than the frame";
            // Not scaled from the frame: a frame with soft edges must not come
            // back as 4 x 4 blocks, and edges must be sharper than a smooth
            // enlargement of the frame.
            if (soft) {
                EXPECT_FALSE(blocky) << "the cell repeats the frame's pixels";
            }
            const double sharp = EdgeSharpness(cell);
            if (sharp < 0) continue;  // a plain picture looks the same at any size
            const double smooth = EdgeSharpness(frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            EXPECT_GT(sharp, 2 * smooth) << "edges as soft as an enlargement";
        }
        for (int n = r.frames; n < r.sheetColumns * r.sheetRows; ++n) {
            const QImage empty = sheet.copy((n % r.sheetColumns) * w, (n / r.sheetColumns) * h, w, h);
            EXPECT_EQ(EdgeSharpness(empty), -1) << "cell " << n << " holds no frame";
        }
    }
    EXPECT_EQ(sheets, 26);
    const Row* icons = FindRow(rows, "spr_icons");
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(QImage(":/SpritesHi/spr_icons_4x.png").size(), QSize(1920, 1920)) << "20 x 20 cells of 96 x 96";
}

TEST(SpritePictures, BlueNoiseHasThreeUniformIndependentTileableChannels) {
    const QImage noise = Frame("spr_blue_noise", 0);
    ASSERT_EQ(noise.size(), QSize(128, 128));
    const int n = 128;
    std::vector<double> v[3];
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QColor c = noise.pixelColor(x, y);
            ASSERT_EQ(c.alpha(), 255);
            v[0].push_back(c.redF()), v[1].push_back(c.greenF()), v[2].push_back(c.blueF());
        }
    for (int ch = 0; ch < 3; ++ch) {
        SCOPED_TRACE(ch);
        // Every level equally often.
        std::vector<int> counts(256, 0);
        for (double a : v[ch]) ++counts[size_t(std::lround(a * 255))];
        EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), n * n / 256);
        EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), n * n / 256);
        // Blue: means over 8 x 8 blocks vary far less than white noise's
        // (1 / sqrt(12) / 8); the blocks straddle the edges, so the tiled
        // picture has no seam.
        double sum = 0, squares = 0;
        for (int by = 0; by < 16; ++by)
            for (int bx = 0; bx < 16; ++bx) {
                double mean = 0;
                for (int j = 0; j < 8; ++j)
                    for (int i = 0; i < 8; ++i)
                        mean += v[ch][size_t(((by * 8 + j + 4) % n) * n + (bx * 8 + i + 4) % n)];
                mean /= 64;
                sum += mean, squares += mean * mean;
            }
        const double spread = std::sqrt(squares / 256 - (sum / 256) * (sum / 256));
        EXPECT_LT(spread, 0.5 / std::sqrt(12.0) / 8);
        // Independent of the next channel.
        const std::vector<double>& a = v[ch];
        const std::vector<double>& b = v[(ch + 1) % 3];
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < a.size(); ++i)
            ab += (a[i] - 0.5) * (b[i] - 0.5), aa += (a[i] - 0.5) * (a[i] - 0.5), bb += (b[i] - 0.5) * (b[i] - 0.5);
        EXPECT_LT(std::abs(ab / std::sqrt(aa * bb)), 0.05);
    }
}

// Frames of icons.tsv that nothing draws (the placeholder).
QSet<int> UnusedIcons() {
    QSet<int> unused;
    QFile f(QStringLiteral(ZB_ICON_TABLE_FILE));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return unused;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList cols = in.readLine().split('\t');
        if (cols.size() == 4 && cols[2] == "unused") unused.insert(cols[0].toInt());
    }
    return unused;
}

class SpriteGallery : public Testing::SurfaceDrawTest {
  protected:
    SpriteGallery() : SurfaceDrawTest(QSize(20 * Cell, 20 * Cell)) {}
    static constexpr int Cell = 28;
};

TEST_F(SpriteGallery, EveryIconFrameShowsInTheTintColour) {
    const QSet<int> unused = UnusedIcons();
    ASSERT_EQ(unused.size(), 151) << ZB_ICON_TABLE_FILE;
    auto* icons = new Sprite("spr_icons", 108, 398, QPoint(12, 12));
    ASSERT_EQ(icons->frames.size(), 398);
    const QColor tint(64, 160,
                      240);  // an accent colour; the built-ins take 0xBBGGRR
    const int64_t blend = tint.blue() << 16 | tint.green() << 8 | tint.red();
    for (int n = 0; n < 398; ++n)
        draw_sprite_ext(108, n, (n % 20) * Cell + Cell / 2, (n / 20) * Cell + Cell / 2, 1, 1, 0, blend, 1);
    h->FlushBatches();
    const QImage picture = target->ToImage().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(picture.size(), QSize(20 * Cell, 20 * Cell));
    for (int n = 0; n < 398; ++n) {
        int lit = 0;
        QColor brightest(Qt::black);
        for (int y = 0; y < Cell; ++y)
            for (int x = 0; x < Cell; ++x) {
                const QColor c = picture.pixelColor((n % 20) * Cell + x, (n / 20) * Cell + y);
                if (c.red() + c.green() + c.blue() > 60) ++lit;
                if (c.blue() > brightest.blue()) brightest = c;
            }
        if (unused.contains(n)) {
            EXPECT_GT(lit, 0) << "placeholder " << n << " draws nothing";
            continue;
        }
        EXPECT_GE(lit, 16) << "icon " << n << " is empty";
        // White masks: the opaque part of a frame takes the tint as it is.
        EXPECT_NEAR(brightest.red(), tint.red(), 12) << "icon " << n;
        EXPECT_NEAR(brightest.green(), tint.green(), 12) << "icon " << n;
        EXPECT_NEAR(brightest.blue(), tint.blue(), 12) << "icon " << n;
    }
    FinishDrawing();
    delete icons;
}

// The characters of spr_font's frames, in frame order.
QString PixelFontCharacters() {
    QString chars;
    for (ushort c = 0x20; c <= 0x7E; ++c) chars += QChar(c);
    chars += QChar(0xBF);
    for (ushort c = 0xC0; c <= 0xFF; ++c) chars += QChar(c);
    chars += QChar(0x1EF3);
    return chars;
}

TEST_F(SpriteGallery, PixelFontAdvancesFollowTheInkOfItsFrames) {
    const QString chars = PixelFontCharacters();
    ASSERT_EQ(chars.size(), 161);
    // Every inked glyph starts at column 0, so the pen places it flush.
    for (int n = 0; n < 161; ++n) {
        const QImage frame = Frame("spr_font", n);
        int first = 9;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixelColor(x, y).alpha() != 0) first = std::min(first, x);
        EXPECT_EQ(first, 0) << "glyph U+" << std::hex << chars[n].unicode();
    }
    auto* sprite = new Sprite("spr_font", 105, 161, QPoint(0, 0));
    const int64_t font = font_add_sprite(105, StringType::FromQString(chars), true, 1);
    ASSERT_GE(font, Asset::FirstId);
    draw_set_font(font);
    EXPECT_EQ(string_height(StringType::FromQString("A")), 10) << "frames 12 high: lines of 10";
    // "A" has five columns of ink; the space carries two faint pixels three
    // columns apart, so that words are four pixels apart.
    EXPECT_EQ(string_width(StringType::FromQString("A")), 5 + 1);
    EXPECT_EQ(string_width(StringType::FromQString(" ")), 3 + 1);
    EXPECT_EQ(string_width(StringType::FromQString("i")), 1 + 1);
    EXPECT_EQ(string_width(StringType::FromQString(QString("A A") + QChar(0x1EF3))), 6 + 4 + 6 + 6);
    FinishDrawing();
    font_delete(font);
    delete sprite;
}

TEST_F(SpriteGallery, TheInterfaceFontsAndSoundsAreInTheDataFolder) {
    for (const char* file : {"noto_regular.ttf", "noto_bold.ttf", "notomono_regular.ttf", "rubik_medium.ttf"}) {
        SCOPED_TRACE(file);
        const QString path = QStringLiteral(ZB_DATA_DIR "/Fonts/") + file;
        ASSERT_TRUE(QFile::exists(path));
        const int64_t font = font_add(StringType::FromQString(path), 9, false, false, 32, 128);
        ASSERT_GE(font, Asset::FirstId);
        draw_set_font(font);
        EXPECT_GT(string_width(StringType::FromQString("Keyframe")), 20);
        r->font = nullptr;
        font_delete(font);
    }
    // The sounds decode through the program's own decoder, with sound in them.
    const struct {
        const char* file;
        double seconds;
    } sounds[] = {{"startup.ogg", 1.1}, {"done.ogg", 0.9}, {"error.ogg", 0.45}, {"error.wav", 0.45}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.file);
        Sound sound(QStringLiteral(ZB_DATA_DIR "/Audio/") + s.file);
        EXPECT_NEAR(double(sound.FramesHeld()) / Sound::SampleRate, s.seconds, 0.03);
        int peak = 0;
        for (int16_t v : sound.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 8000) << "too quiet";
        EXPECT_LT(peak, 32000) << "clipped";
    }
}

}  // namespace
}  // namespace CppProject
