// The scene, viewport, lighting and screen programs drawn on the driver:
// pixels read back and compared with the programs' formulas computed here,
// and every program kept finite where user values are zero.
#include "tests/graphics/program_draw_test.h"
#include "tests/graphics/scene_program_names.h"

#include <QVector2D>
#include <QVector3D>
#include <functional>
#include <algorithm>
#include <cmath>

namespace CppProject {
namespace {

using Testing::Picture;

class ProgramReadbackTest : public Testing::ProgramDrawTest {};

// Every uniform at 0 (ranges, sizes, sample counts, screen sizes, gamma,
// divisors) and, for scene programs, an object scaled to 0 along y whose
// normal lies along x, so the normal's cofactor vanishes: no render target
// may take a NaN or an infinity.
TEST_F(ProgramReadbackTest, ZeroValuesAndAFlattenedObjectDrawFiniteColours) {
    Matrix flatten = Matrix::Scaling(1, 0, 1);
    // View taking world z to clip -y, so the flattened object still covers
    // the target.
    Matrix view = Matrix::Identity();
    view[5] = 0;
    view[6] = 1;
    view[9] = -1;
    view[10] = 0;
    for (const char* name : Testing::sceneProgramNames) {
        SCOPED_TRACE(name);
        auto s = Load(name);
        ASSERT_TRUE(s->IsReady());
        ASSERT_TRUE(Begin(*s, 4, 4));
        for (const UniformRecord& u : std::vector<UniformRecord>(s->uniforms))
            if (u.typeCode == UniformType::Sampler2D) Flat(*s, u.name.toUtf8().constData(), QColor(255, 255, 255, 255));
        const bool mesh = s->vertexFormat == VertexFormat::Mesh;
        if (mesh) {
            s->SetMatrixBlock(MatrixBlockIndex::M, flatten, false);
            s->SetMatrixBlock(MatrixBlockIndex::V, view, false);
        }
        const Picture p = Draw(*s, 0.5f, QVector4D(1, 0, 0, 0), 0xFFFFFF, 1,
                               [mesh](float x, float y) { return mesh ? QVector4D(x, 0.3f, -y, 1) : QVector4D(x, y, 0.5f, 1); });
        EXPECT_EQ(p.FirstNotFinite(), std::string());
    }
}

// The depth programs' packed depth: whole 255ths in red, read back
// as red + green/255 + blue/65025 to within a 65025th of a 255th; a barely
// covered pixel keeps its depth with alpha 0, a nearly invisible one is not
// drawn.
TEST_F(ProgramReadbackTest, DepthPacksIntoChannelsThatReadBackAsTheDepth) {
    for (float depth : {0.0f, 0.25f, 0.5f, 0.7313f}) {
        SCOPED_TRACE(depth);
        auto s = Load("shader_depth");
        ASSERT_TRUE(Begin(*s, 2, 2));
        Flat(*s, "uTexture", QColor(255, 255, 255, 255));
        Set(*s, "uNear", {0});
        Set(*s, "uFar", {1});
        const QVector4D c = Draw(*s, depth).At(0, 0, 0);
        EXPECT_NEAR(c.x() * 255, std::round(c.x() * 255), 1e-3);
        EXPECT_NEAR(c.x() + c.y() / 255 + c.z() / 65025, depth, 3e-7);
        EXPECT_EQ(c.w(), 1.0f);
        if (depth == 0.5f) EXPECT_NEAR(c.x(), 127.0f / 255, 1e-6);
    }
    struct Case {
        const char* what;
        double vertexAlpha;
        float blendAlpha;
        bool written;
    };
    const Case cases[] = {{"alpha 1/255: written uncovered", 1.0 / 255, 1, true},
                          {"alpha 0.0005: not drawn", 1, 0.0005f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Load("shader_depth");
        ASSERT_TRUE(Begin(*s, 2, 2));
        Flat(*s, "uTexture", QColor(255, 255, 255, 255));
        Set(*s, "uFar", {1});
        Set(*s, "uBlendColor", {1, 1, 1, c.blendAlpha});
        const Picture p = Draw(*s, 0.5f, QVector4D(0, 0, 1, 0), 0xFFFFFF, c.vertexAlpha);
        EXPECT_EQ(p.Written(0, 0, 0), c.written);
        if (c.written) {
            EXPECT_EQ(p.At(0, 0, 0).w(), 0.0f);
            EXPECT_NEAR(p.At(0, 0, 0).x(), 127.0f / 255, 1e-6);
        }
    }
}

// Classic and realistic distance fog and the classic height fog over a black
// object at depth 0.5, seen from the origin: each pixel's fog against the
// formula at its own distance.
TEST_F(ProgramReadbackTest, FogFollowsDistanceDensityAndHeight) {
    struct Case {
        const char* what;
        int realistic, heightShow;
        float distance, size;
        std::function<QVector3D(float D)> expected;
    };
    const Case cases[] = {
        {"classic", 0, 0, 1.0f, 0.5f,
         [](float D) { return QVector3D(1, 1, 1) * std::clamp(1 - (1.0f - D) / 0.5f, 0.0f, 1.0f); }},
        {"realistic", 1, 0, 1.0f, 0.5f,
         [](float D) { return QVector3D(1, 1, 1) * (1 - std::exp(-3 * std::max(0.0f, D - 0.5f) / 1.0f)); }},
        {"height fog alone, the same at every distance", 0, 1, 1e6f, 1.0f,
         [](float) { return QVector3D(0, 0.5f, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Load("shader_color_fog");
        ASSERT_TRUE(Begin(*s, 8, 8));
        Flat(*s, "uTexture", QColor(255, 255, 255, 255));
        Set(*s, "uFogShow", {1});
        Set(*s, "uFogHeightShow", {float(c.heightShow)});
        Set(*s, "uFogRealistic", {float(c.realistic)});
        Set(*s, "uFogColor", {1, 1, 1, 1});
        Set(*s, "uFogHeightColor", {0, 1, 0, 1});
        Set(*s, "uFogDistance", {c.distance});
        Set(*s, "uFogSize", {c.size});
        Set(*s, "uFogHeight", {0.5f});
        Set(*s, "uFogHeightSize", {1});
        Set(*s, "uFogHeightOffset", {0});
        const Picture p = Draw(*s, 0.5f, QVector4D(0, 0, 1, 0), 0x000000);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const QVector2D xy = PixelPosition(x, y, 8, 8);
                const QVector3D want = c.expected(QVector3D(xy, 0.5f).length());
                const QVector4D got = p.At(0, x, y);
                EXPECT_NEAR(got.x(), want.x(), 2e-4) << x << " " << y;
                EXPECT_NEAR(got.y(), want.y(), 2e-4) << x << " " << y;
                EXPECT_EQ(got.w(), 1.0f);
            }
    }
}

// The vertex normal's +1 is stored as byte 255, which reads back as
// 255/127 - 1; the light programs whose normal is the interpolated one leave
// that length as it is.
constexpr float normalLength = 255.0f / 127 - 1;

// Classic attenuation (full to range x (1 - fade), then a linear fade) and
// the smooth inverse-square falloff.
float Falloff(bool smooth, float d, float R, float F) {
    const float classic = 1 - std::clamp((d - R * (1 - F)) / std::max(R * F, 0.0001f), 0.0f, 1.0f);
    if (!smooth) return classic;
    const float x = d / std::max(R, 0.001f);
    const float w = std::clamp(1 - x * x * x * x, 0.0f, 1.0f);
    return 2 * w * w / (1 + 16 * x * x);
}

// A white object facing +z at depth 0.5, one light at (0, 0, 1.5) besides a
// black sun, no ambient, rough and not metallic, gamma and exposure 1: the
// lit viewport shows N.L times the falloff, nothing beyond the range and
// nothing from a light linked to another object.
TEST_F(ProgramReadbackTest, LitViewportLightsByDistanceRangeAndLink) {
    struct Case {
        const char* what;
        float smooth, range, tag;
        bool lit;
    };
    const Case cases[] = {{"classic falloff", 0, 1.5f, -1, true},
                          {"smooth falloff", 1, 1.5f, -1, true},
                          {"linked to another object", 0, 1.5f, 5, false},
                          {"zero range", 1, 0, -1, false}};
    const QVector3D light(0, 0, 1.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Load("shader_color_fog_lights");
        ASSERT_TRUE(Begin(*s, 8, 8));
        for (const char* sampler : {"uTexture", "uTextureMaterial", "uGlintTexture", "uTextureToonRamp", "uTextureToonFace"})
            Flat(*s, sampler, QColor(255, 255, 255, 255));
        Set(*s, "uLightAmount", {2});
        Array(*s, "uLightData", {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0,  // the sun, black
                                 light.x(), light.y(), light.z(), c.range, 0.8f, 0.8f, 0.8f, c.tag, 0.25f, 0, 0, 0});
        Set(*s, "uLightFalloff", {c.smooth});
        Set(*s, "uSunDirection", {0, 0, 1});
        Set(*s, "uRoughness", {1});
        Set(*s, "uGamma", {1});
        Set(*s, "uExposure", {1});
        Set(*s, "uCameraPosition", {0, 0, 5});
        const Picture p = Draw(*s);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const QVector3D at(PixelPosition(x, y, 8, 8), 0.5f);
                const float d = (light - at).length();
                float want = 0;
                if (c.lit && d <= c.range)
                    want = 0.8f * std::max(0.0f, (light - at).normalized().z()) * Falloff(c.smooth > 0, d, c.range, 0.25f);
                EXPECT_NEAR(p.At(0, x, y).x(), want, 2e-4) << x << " " << y;
                EXPECT_EQ(p.At(0, x, y).w(), 1.0f);
                EXPECT_EQ(p.At(1, x, y), QVector4D(0, 0, 0, 1)) << "no glow";
            }
    }
}

// The high-quality point light, unshadowed (a far shadow map): diffuse light
// N.L times the classic attenuation, full to 0.75 of the range and 0.5 at
// 0.875 of it; no specular light at specular strength 0.
TEST_F(ProgramReadbackTest, PointLightAttenuatesOverItsFade) {
    const QVector3D light(0, 0, 1.5f);
    const float range = 1.4f;
    auto s = Load("shader_high_light_point");
    ASSERT_TRUE(Begin(*s, 8, 8));
    for (const char* sampler : {"uTexture", "uTextureMaterial", "uTextureNormal", "uTextureToonRamp", "uTextureToonFace",
                                "uDepthBuffer"})
        Flat(*s, sampler, QColor(255, 255, 255, 255));
    Set(*s, "uLightPosition", {light.x(), light.y(), light.z()});
    Set(*s, "uShadowPosition", {light.x(), light.y(), light.z()});
    Set(*s, "uLightColor", {1, 0.5f, 0.25f, 1});
    Set(*s, "uLightStrength", {2});
    Set(*s, "uLightFar", {range});
    Set(*s, "uLightFadeSize", {0.25f});
    Set(*s, "uDepthBufferSize", {4});
    Set(*s, "uRoughness", {1});
    const Picture p = Draw(*s);
    int faded = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const QVector3D at(PixelPosition(x, y, 8, 8), 0.5f);
            const float d = (light - at).length();
            const float att = Falloff(false, d, range, 0.25f);
            faded += att > 0 && att < 1;
            const float want = 2 * std::max(0.0f, normalLength * (light - at).normalized().z()) * att;
            EXPECT_NEAR(p.At(0, x, y).x(), want, 2e-4) << x << " " << y;
            EXPECT_NEAR(p.At(0, x, y).y(), want * 0.5f, 2e-4) << x << " " << y;
            EXPECT_EQ(p.At(1, x, y), QVector4D(0, 0, 0, 1));
        }
    EXPECT_GT(faded, 0) << "the fade is crossed";
    EXPECT_FLOAT_EQ(Falloff(false, 0.75f * range, range, 0.25f), 1.0f);
    EXPECT_NEAR(Falloff(false, 0.875f * range, range, 0.25f), 0.5f, 1e-6);
}

// A spot light whose cone projection is the identity: full light within a
// quarter of the cone square's width of its middle, a linear fade to half of
// it, nothing outside; nothing at all behind the light.
TEST_F(ProgramReadbackTest, SpotLightShinesInsideItsConeOnly) {
    const QVector3D light(0, 0, 1.5f);
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind the light" : "in front of the light");
        auto s = Load("shader_high_light_spot");
        ASSERT_TRUE(Begin(*s, 8, 8));
        for (const char* sampler : {"uTexture", "uTextureMaterial", "uTextureNormal", "uTextureToonRamp",
                                    "uTextureToonFace", "uDepthBuffer", "uGoboTexture"})
            Flat(*s, sampler, QColor(255, 255, 255, 255));
        Matrix cone = Matrix::Identity();
        if (behind) cone[15] = -1;
        Mat4(*s, "uLightMatrix", cone);
        Mat4(*s, "uShadowMatrix", Matrix::Identity());
        Set(*s, "uLightPosition", {light.x(), light.y(), light.z()});
        Set(*s, "uLightColor", {1, 1, 1, 1});
        Set(*s, "uLightStrength", {1});
        Set(*s, "uLightFar", {3});
        Set(*s, "uLightSpotSharpness", {0.5f});
        Set(*s, "uRoughness", {1});
        const Picture p = Draw(*s);
        int full = 0, part = 0, dark = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const QVector2D xy = PixelPosition(x, y, 8, 8);
                const QVector3D at(xy, 0.5f);
                const bool inside = std::abs(xy.x()) < 0.5f && std::abs(xy.y()) < 0.5f;
                const float mask = inside ? 1 - std::clamp((xy.length() - 0.25f) / 0.25f, 0.0f, 1.0f) : 0;
                const float want = behind ? 0 : mask * normalLength * (light - at).normalized().z();
                EXPECT_NEAR(p.At(0, x, y).x(), want, 2e-4) << x << " " << y;
                full += mask == 1;
                part += mask > 0 && mask < 1;
                dark += mask == 0;
            }
        EXPECT_GT(full, 0);
        EXPECT_GT(part, 0);
        EXPECT_GT(dark, 0);
    }
}

// Blur and glow filters whose weights sum to 1 leave a flat picture as it
// is (the glow halving times its scale); the blur mirrors at the edge.
TEST_F(ProgramReadbackTest, WeightedFiltersKeepAFlatPictureAndTheBlurMirrors) {
    const QColor flat(77, 153, 230, 255);
    {
        auto s = Load("shader_blur");
        ASSERT_TRUE(Begin(*s, 8, 8));
        Texture2D(*s, "zb_BaseTexture", 8, 8, [flat](int, int) { return flat; });
        Set(*s, "uScreenSize", {8, 8});
        Set(*s, "uRadius", {1.5f});
        Set(*s, "uDirection", {1, 0});
        Set(*s, "uSamples", {5});
        Array(*s, "uKernel", {0.1f, -2, 0.2f, -1, 0.4f, 0, 0.2f, 1, 0.1f, 2});
        const Picture p = Draw(*s);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) EXPECT_NEAR(p.At(0, x, y).x(), flat.redF(), 1e-5) << x << " " << y;
    }
    {
        auto s = Load("shader_glow_down");
        ASSERT_TRUE(Begin(*s, 8, 8));
        Texture2D(*s, "zb_BaseTexture", 8, 8, [flat](int, int) { return flat; });
        Set(*s, "uTexel", {1.0f / 8, 1.0f / 8});
        Set(*s, "uScale", {0.5f});
        const Picture p = Draw(*s);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) EXPECT_NEAR(p.At(0, x, y).z(), flat.blueF() * 0.5f, 1e-5) << x << " " << y;
    }
    {
        // One tap one pixel to the right: the last column reads itself.
        auto s = Load("shader_blur");
        ASSERT_TRUE(Begin(*s, 8, 8));
        Texture2D(*s, "zb_BaseTexture", 8, 8, [](int x, int) { return QColor(30 * x, 0, 0, 255); });
        Set(*s, "uScreenSize", {8, 8});
        Set(*s, "uRadius", {1});
        Set(*s, "uDirection", {1, 0});
        Set(*s, "uSamples", {1});
        Array(*s, "uKernel", {1, 1});
        const Picture p = Draw(*s);
        for (int x = 0; x < 8; x++) EXPECT_NEAR(p.At(0, x, 3).x(), 30 * std::min(x + 1, 7) / 255.0f, 1e-5) << x;
    }
}

// The depth of field's blur amounts for a known focus: none inside the sharp
// range, rising over the fade size in front of it (red and blue) and behind
// it (green).
TEST_F(ProgramReadbackTest, DepthOfFieldBlurFollowsTheFocusDistance) {
    const float focus = 40, range = 5, fade = 10, far = 100;
    for (int red : {20, 80, 102, 128, 250}) {
        SCOPED_TRACE(red);
        auto s = Load("shader_high_dof_coc");
        ASSERT_TRUE(Begin(*s, 2, 2));
        Flat(*s, "uDepthBuffer", QColor(red, 0, 0, 0));
        Set(*s, "uDepth", {focus});
        Set(*s, "uRange", {range});
        Set(*s, "uFadeSize", {fade});
        Set(*s, "uFar", {far});
        const float d = red / 255.0f * far;
        const float front = std::clamp(((focus - range) - d) / fade, 0.0f, 1.0f);
        const float back = std::clamp((d - (focus + range)) / fade, 0.0f, 1.0f);
        const QVector4D c = Draw(*s).At(0, 0, 0);
        EXPECT_NEAR(c.x(), front, 1e-5);
        EXPECT_NEAR(c.y(), back, 1e-5);
        EXPECT_NEAR(c.z(), front, 1e-5);
        EXPECT_EQ(c.w(), 1.0f);
    }
}

// Neutral colour correction reproduces the picture; a hue turn under 0.01
// degrees is not applied, a half turn is.
TEST_F(ProgramReadbackTest, NeutralColourCorrectionReproducesThePicture) {
    const QColor colours[4] = {QColor(200, 40, 90), QColor(10, 250, 128), QColor(128, 128, 128), QColor(0, 0, 255)};
    for (float hue : {0.0f, 0.005f, 180.0f}) {
        SCOPED_TRACE(hue);
        auto s = Load("shader_color_correction");
        ASSERT_TRUE(Begin(*s, 2, 2));
        Texture2D(*s, "zb_BaseTexture", 2, 2, [&](int x, int y) { return colours[2 * y + x]; });
        Set(*s, "uContrast", {1});
        Set(*s, "uSaturation", {1});
        Set(*s, "uHue", {hue});
        Set(*s, "uColorBurn", {1, 1, 1, 1});
        const Picture p = Draw(*s);
        float largest = 0;
        for (int i = 0; i < 4; i++) {
            const QVector4D c = p.At(0, i % 2, i / 2);
            const QColor& in = colours[i];
            largest = std::max({largest, std::abs(c.x() - float(in.redF())), std::abs(c.y() - float(in.greenF())),
                                std::abs(c.z() - float(in.blueF()))});
        }
        if (hue < 0.01f)
            EXPECT_LT(largest, 1e-5);
        else
            EXPECT_GT(largest, 0.1);
    }
}

// The six-face shadow map: a surface lit from a light below reads the Z+
// cell of the 3 x 2 atlas (second column, lower row); with that cell near
// (depth 0) the surface is in shadow, with every other cell near it is lit.
TEST_F(ProgramReadbackTest, PointLightReadsTheShadowMapFaceItsDirectionFalls) {
    const QVector3D light(0, 0, -3);
    for (bool zPlusNear : {true, false}) {
        SCOPED_TRACE(zPlusNear ? "Z+ cell near" : "other cells near");
        auto s = Load("shader_high_light_point");
        ASSERT_TRUE(Begin(*s, 4, 4));
        for (const char* sampler : {"uTexture", "uTextureMaterial", "uTextureNormal", "uTextureToonRamp", "uTextureToonFace"})
            Flat(*s, sampler, QColor(255, 255, 255, 255));
        // Cells of 4 x 4 texels; the picture's rows count from the bottom, so
        // the atlas's lower row (V from 1/2) is rows 0 to 3 here.
        Texture2D(*s, "uDepthBuffer", 12, 8, [zPlusNear](int x, int y) {
            const bool zPlus = x / 4 == 1 && y < 4;
            return zPlus == zPlusNear ? QColor(0, 0, 0, 0) : QColor(255, 255, 255, 255);
        });
        Set(*s, "uLightPosition", {light.x(), light.y(), light.z()});
        Set(*s, "uShadowPosition", {light.x(), light.y(), light.z()});
        Set(*s, "uLightColor", {1, 1, 1, 1});
        Set(*s, "uLightStrength", {1});
        Set(*s, "uLightFar", {10});
        // The bias grows with the map's texel size: a fine map keeps it small.
        Set(*s, "uDepthBufferSize", {1024});
        Set(*s, "uRoughness", {1});
        const Picture p = Draw(*s, 0.5f, QVector4D(0, 0, -1, 0));
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) {
                const QVector3D at(PixelPosition(x, y, 4, 4), 0.5f);
                // A normal of -1 is stored as byte 0 and reads back exactly.
                const float lit = -(light - at).normalized().z();
                EXPECT_NEAR(p.At(0, x, y).x(), zPlusNear ? 0 : lit, 2e-4) << x << " " << y;
            }
    }
}

// The shadowless point light list: a light linked to tag 5 lights only an
// object drawn with tag 5, a light for every object (-1) lights any, and no
// lights light nothing.
TEST_F(ProgramReadbackTest, ShadowlessLightsFollowTheirLinks) {
    struct Case {
        const char* what;
        int amount;
        float link;
        int objectTag;
        bool lit;
    };
    const Case cases[] = {{"every object", 1, -1, 3, true},
                          {"linked to this object", 1, 5, 5, true},
                          {"linked to another object", 1, 5, 3, false},
                          {"no lights", 0, -1, 3, false}};
    const QVector3D light(0, 0, 1.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Load("shader_high_light_point_shadowless");
        ASSERT_TRUE(Begin(*s, 4, 4));
        for (const char* sampler : {"uTexture", "uTextureMaterial", "uTextureNormal", "uTextureToonRamp", "uTextureToonFace"})
            Flat(*s, sampler, QColor(255, 255, 255, 255));
        Set(*s, "uLightAmount", {float(c.amount)});
        Array(*s, "uLightData", {light.x(), light.y(), light.z(), 5, 1, 1, 1, 0, 1.5f, 0, c.link, 0});
        Set(*s, "uIgnoreInt", {float(c.objectTag)});
        Set(*s, "uRoughness", {1});
        const Picture p = Draw(*s);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) {
                const QVector3D at(PixelPosition(x, y, 4, 4), 0.5f);
                const float want = c.lit ? 1.5f * normalLength * (light - at).normalized().z() : 0;
                EXPECT_NEAR(p.At(0, x, y).x(), want, 2e-4) << x << " " << y;
                EXPECT_EQ(p.At(0, x, y).w(), 1.0f);
            }
    }
}

// The scene buffers: linear depth 0.5 packs to red 127/255 and green 0.5,
// and a surface facing the camera stores the normal (0, 0, 1) scaled.
TEST_F(ProgramReadbackTest, DepthNormalBufferPacksDepthAndNormal) {
    auto s = Load("shader_high_depth_normal");
    ASSERT_TRUE(Begin(*s, 2, 2));
    Flat(*s, "uTexture", QColor(255, 255, 255, 255));
    Flat(*s, "uTextureNormal", QColor(128, 128, 255, 255));
    Set(*s, "uNear", {0});
    Set(*s, "uFar", {1});
    Set(*s, "uNormalBufferScale", {0.5f});
    // With an identity view, view-space z is the world z.
    const Picture p = Draw(*s, 0.5f);
    const QVector4D depth = p.At(0, 0, 0), normal = p.At(1, 0, 0);
    EXPECT_NEAR(depth.x(), 127.0f / 255, 1e-6);
    EXPECT_NEAR(depth.y(), 0.5f, 1e-5);
    EXPECT_NEAR(normal.x(), 0.25f, 1e-5);
    EXPECT_NEAR(normal.y(), 0.25f, 1e-5);
    EXPECT_NEAR(normal.z(), 0.5f, 1e-5);
    EXPECT_EQ(normal.w(), 1.0f);
}

// Fog from the fog buffer, with neither shadowing nor volumes: the buffer's
// red is the alpha, green mixes towards the sunlit colour and blue towards
// the mist colour.
TEST_F(ProgramReadbackTest, FogApplyColoursTheFogBuffer) {
    auto s = Load("shader_high_fog_apply");
    ASSERT_TRUE(Begin(*s, 2, 2));
    Flat(*s, "uFogBuffer", QColor(153, 51, 102, 255));
    for (const char* sampler : {"uVolumetric", "uVolumeBuffer", "uVolumeFogBuffer"})
        Flat(*s, sampler, QColor(255, 255, 255, 255));
    Set(*s, "uFogColor", {0.2f, 0.4f, 0.6f, 1});
    Set(*s, "uFogSunColor", {1, 0.8f, 0.4f, 1});
    Set(*s, "uMistColor", {0.5f, 0.5f, 0.5f, 1});
    const float lit = 0.2f, mist = 0.4f;
    const QVector3D fog(0.2f, 0.4f, 0.6f), sun(1, 0.8f, 0.4f);
    const QVector3D want = (fog + (sun - fog) * lit) * (1 + (0.5f - 1) * mist);
    const QVector4D c = Draw(*s).At(0, 0, 0);
    EXPECT_NEAR(c.x(), want.x(), 1e-5);
    EXPECT_NEAR(c.y(), want.y(), 1e-5);
    EXPECT_NEAR(c.z(), want.z(), 1e-5);
    EXPECT_NEAR(c.w(), 0.6f, 1e-5);
}

// Cut holes and the alpha hash of the scene programs: a cut volume removes
// what lies inside it (edges enlarged by 0.001) only while it is counted;
// with the hash a half-transparent object is either not drawn or drawn
// opaque, and which pixels are drawn changes with the sample.
TEST_F(ProgramReadbackTest, CutHolesAndTheAlphaHashDecideWhichPixelsAreDrawn) {
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        auto s = Load("shader_blend");
        ASSERT_TRUE(Begin(*s, 8, 8));
        Flat(*s, "uTexture", QColor(255, 255, 255, 255));
        Set(*s, "uCutCount", {float(count)});
        Mat4(*s, "uCutMat0", Matrix::Scaling(2, 2, 2));  // the cube of half size 0.5
        const Picture p = Draw(*s, 0.25f);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const QVector2D xy = PixelPosition(x, y, 8, 8);
                const bool inside = std::abs(xy.x()) < 0.5005f && std::abs(xy.y()) < 0.5005f;
                EXPECT_EQ(p.Written(0, x, y), count == 0 || !inside) << x << " " << y;
            }
    }
    std::vector<bool> kept[2];
    for (int sample : {0, 1}) {
        auto s = Load("shader_blend");
        ASSERT_TRUE(Begin(*s, 16, 16));
        Flat(*s, "uTexture", QColor(255, 255, 255, 255));
        Set(*s, "uBlendColor", {1, 1, 1, 0.5f});
        Set(*s, "uAlphaHash", {1});
        Set(*s, "uSampleIndex", {float(sample * 7)});
        const Picture p = Draw(*s);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                kept[sample].push_back(p.Written(0, x, y));
                if (p.Written(0, x, y)) EXPECT_EQ(p.At(0, x, y).w(), 1.0f);
            }
    }
    const auto drawn = std::count(kept[0].begin(), kept[0].end(), true);
    EXPECT_GT(drawn, 256 / 4);
    EXPECT_LT(drawn, 256 * 3 / 4);
    EXPECT_NE(kept[0], kept[1]);
}

// The spot program's gobo and area modes: a pure red picture passed as
// brightness lets 0.2126 of the light through; an area emitter lights the
// side its normal faces and nothing behind it.
TEST_F(ProgramReadbackTest, SpotGoboAndAreaEmitterShapeTheLight) {
    struct Case {
        const char* what;
        bool area;
        float normalZ;
        float factor;  // of the plain spot's light at the cone's middle; -1: any light above 0
    };
    const Case cases[] = {{"plain spot", false, 0, 1},
                          {"red gobo as brightness", false, 0, 0.2126f},
                          {"area lighting its side", true, -1, -1},
                          {"area seen from behind", true, 1, 0}};
    float plain = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Load("shader_high_light_spot");
        ASSERT_TRUE(Begin(*s, 8, 8));
        for (const char* sampler : {"uTexture", "uTextureMaterial", "uTextureNormal", "uTextureToonRamp",
                                    "uTextureToonFace", "uDepthBuffer"})
            Flat(*s, sampler, QColor(255, 255, 255, 255));
        Flat(*s, "uGoboTexture", QColor(255, 0, 0, 255));
        Mat4(*s, "uLightMatrix", Matrix::Identity());
        Mat4(*s, "uShadowMatrix", Matrix::Identity());
        Set(*s, "uLightPosition", {0, 0, 1.5f});
        Set(*s, "uLightColor", {1, 1, 1, 1});
        Set(*s, "uLightStrength", {1});
        Set(*s, "uLightFar", {3});
        Set(*s, "uLightSpotSharpness", {0.5f});
        Set(*s, "uRoughness", {1});
        Set(*s, "uGoboOn", {c.factor > 0 && c.factor < 1 ? 1.0f : 0.0f});
        Set(*s, "uGoboMat", {1, 0, 0, 1});
        Set(*s, "uAreaOn", {c.area ? 1.0f : 0.0f});
        Set(*s, "uAreaSize", {0.2f, 0.2f, 0});
        Set(*s, "uAreaNormal", {0, 0, c.normalZ});
        Set(*s, "uAreaRight", {1, 0, 0});
        Set(*s, "uAreaUp", {0, 1, 0});
        Set(*s, "uAreaTan", {0.5f});
        Set(*s, "uLightSize", {0.1f});
        const Picture p = Draw(*s);
        EXPECT_EQ(p.FirstNotFinite(), std::string());
        const float middle = p.At(0, 4, 4).x();
        if (!c.area && c.factor == 1) plain = middle;
        if (c.factor < 0)
            EXPECT_GT(middle, 0.0f);
        else
            EXPECT_NEAR(middle, plain * c.factor, 1e-4);
        if (c.area && c.factor == 0)
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) EXPECT_EQ(p.At(0, x, y).x(), 0.0f) << x << " " << y;
    }
    EXPECT_GT(plain, 0.5f);
}

// The sky in the lit viewport takes no light, Fresnel, exposure, tone
// mapping or gamma: it shows its own colour times (1 - metallic); the same
// object off the sky, lit by the ambient light alone, loses the Fresnel
// share and goes through Reinhard's curve in linear light.
TEST_F(ProgramReadbackTest, LitViewportLeavesTheSkyUnshadedAndTonemapsTheRest) {
    const QColor base(200, 100, 50);
    for (int sky : {1, 0}) {
        SCOPED_TRACE(sky);
        auto s = Load("shader_color_fog_lights");
        ASSERT_TRUE(Begin(*s, 2, 2));
        Flat(*s, "uTexture", base);
        for (const char* sampler : {"uTextureMaterial", "uGlintTexture", "uTextureToonRamp", "uTextureToonFace"})
            Flat(*s, sampler, QColor(255, 255, 255, 255));
        Set(*s, "uIsSky", {float(sky)});
        Set(*s, "uLightAmount", {1});
        Set(*s, "uAmbientColor", {0.5f, 0.5f, 0.5f, 1});
        Set(*s, "uMetallic", {0.25f});
        Set(*s, "uRoughness", {1});
        Set(*s, "uGamma", {2.2f});
        Set(*s, "uExposure", {3});
        Set(*s, "uTonemapper", {1});
        Set(*s, "uCameraPosition", {0, 0, 5});
        const QVector4D c = Draw(*s).At(0, 0, 0);
        const float channels[3] = {float(base.redF()), float(base.greenF()), float(base.blueF())};
        for (int i = 0; i < 3; i++) {
            float want = channels[i] * 0.75f;
            if (!sky) {
                // Fresnel F0 is the metallic amount: F = 0.25 at roughness 1,
                // taken off the light before the metallic share.
                const float lit = std::pow(channels[i], 2.2f) * 0.5f * (1 - 0.25f) * 0.75f * 3;
                want = std::pow(lit / (1 + lit), 1 / 2.2f);
            }
            EXPECT_NEAR(c[i], want, 2e-4) << i;
        }
        EXPECT_EQ(c.w(), 1.0f);
    }
}

}  // namespace
}  // namespace CppProject
