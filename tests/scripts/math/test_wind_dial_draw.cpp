// The wind dial's tick and arrow drawn through the primitive renderer: lines
// of width 2 at the dial geometry, in the colour asked for, with the draw
// colour and alpha put back afterwards; and a sound file played once.
#include "tests/graphics/surface_draw_test.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/sound_instance.h"
#include "scripts/math/math.h"

namespace CppProject {
namespace {

constexpr int64_t Red = 0x0000FF, Grey = 0x808080;

class WindDialDraw : public Testing::SurfaceDrawTest {
  protected:
    WindDialDraw() : SurfaceDrawTest(QSize(64, 64)) {}
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        draw_set_color(Grey);
        draw_set_alpha(0.25);
        keptAlpha = draw_get_alpha();  // stored at the renderer's precision
    }
    // The quads drawn since start: each wide line is one strip of 4 vertices,
    // all in red at the alpha given.
    void ExpectRedQuads(int64_t start, int64_t quads, float alpha) {
        ASSERT_EQ(r->vertexCount - start, 4 * quads);
        for (int64_t i = start; i < r->vertexCount; ++i) {
            EXPECT_FLOAT_EQ(r->vertices[i].r, 1) << i;
            EXPECT_FLOAT_EQ(r->vertices[i].b, 0) << i;
            EXPECT_NEAR(r->vertices[i].a, alpha, 1e-4) << i;
        }
    }
    void ExpectStateKept() {
        EXPECT_EQ(draw_get_color(), Grey);
        EXPECT_EQ(draw_get_alpha(), keptAlpha);
    }
    double keptAlpha = 0;
};

TEST_F(WindDialDraw, TickIsOneOpaqueWideLineAtTheRim) {
    const int64_t start = Fresh();
    wind_dial_tick(32, 32, 20, 0, Red);
    EXPECT_EQ(r->type, PrimitiveType::TriangleStrip) << "width 2 draws a quad";
    ExpectRedQuads(start, 1, 1);
    // From x = 32 + 15 to 32 + 19 on the centre line: the quad starts one
    // unit before the first end, and spans y 31 to 33.
    EXPECT_NEAR(r->vertices[start].x, 46, 1e-4);
    EXPECT_NEAR(r->vertices[start].y, 31, 1e-4);
    EXPECT_NEAR(r->vertices[start + 2].y, 33, 1e-4);
    ExpectStateKept();
}

TEST_F(WindDialDraw, ArrowIsShaftAndTwoBarbsAtTheAlphaGiven) {
    int64_t start = Fresh();
    wind_dial_arrow(32, 32, 90, 10, Red, 0.5);
    ExpectRedQuads(start, 3, 0.5f);
    ExpectStateKept();

    // Length 0: a zero-length shaft and the two barbs, still drawn.
    start = Fresh();
    wind_dial_arrow(32, 32, 0, 0, Red, 1);
    ExpectRedQuads(start, 3, 1);
    ExpectStateKept();
}

TEST(PlayAudioFromFiles, AFileThatCannotBePlayedStillGivesOneAndLeavesNoSound) {
    const auto before = SoundInstance::All().size();
    EXPECT_EQ(play_audio_from_files(StringType::FromCStr("/nonexistent/zb-no-such-sound.ogg"), 1), 1);
    EXPECT_EQ(SoundInstance::All().size(), before);
}

}  // namespace
}  // namespace CppProject
