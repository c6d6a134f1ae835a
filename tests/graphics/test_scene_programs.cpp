// The built-in scene, viewport, lighting and screen programs: every one
// translates, compiles and links on the driver without a warning, the
// reference validator accepts the translated text, and each is a shader row
// of the asset table.
#include "tests/graphics/gl_test_context.h"
#include "tests/graphics/glsl_validator.h"
#include "tests/graphics/scene_program_names.h"

#include "runtime/log/log.h"
#include "runtime/graphics/shader.h"

#include <QFile>
#include <QRegularExpression>
#include <iterator>
#include <utility>

namespace CppProject {
namespace {

class SceneProgramsTest : public Testing::GlTest {};

TEST_F(SceneProgramsTest, EveryProgramTranslatesCompilesAndLinks) {
    for (const char* name : Testing::sceneProgramNames) {
        SCOPED_TRACE(name);
        const QString v = BuiltInProgramSource(name, 0), f = BuiltInProgramSource(name, 1);
        ASSERT_FALSE(v.isEmpty());
        ASSERT_FALSE(f.isEmpty());
        EXPECT_FALSE(v.contains("#include")) << "an include line names no shared routine";
        EXPECT_FALSE(f.contains("#include")) << "an include line names no shared routine";
        LogCapture capture;
        Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
        s.name = name;
        s.LoadSources(v, f, false);
        EXPECT_TRUE(s.IsReady());
        EXPECT_TRUE(capture.Lines().isEmpty()) << capture.Lines().join("\n").toStdString();
        EXPECT_EQ(Testing::GlslValidatorVerdict(s), QString()) << s.fragmentCode.toStdString();
    }
}

TEST_F(SceneProgramsTest, EveryProgramIsAShaderRowOfTheAssetTable) {
    QFile table(QStringLiteral(ZB_SOURCE_ROOT "/project/tables/asset_table.txt"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(table.readAll());
    for (const char* name : Testing::sceneProgramNames) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^shader \\d+ ") + name + "$",
                                                     QRegularExpression::MultilineOption)));
    }
}

// A stage read from the resource bundle still names its shared routines by
// #include lines: each is expanded once, however often it is named, and a
// name with no routine stays as written for the compiler to refuse.
TEST(SharedRoutines, IncludeLinesExpandOncePerStage) {
    const QString text = ExpandProgramIncludes(
        "#include \"common\"\n#include \"scene_fragment\"\n#include \"common\"\n#include \"no_such_routine\"\nvoid main()\n{\n}\n");
    EXPECT_EQ(text.count("float safeDiv(float a, float b)"), 1);
    EXPECT_EQ(text.count("bool cutInside(vec3 p)"), 1);
    EXPECT_FALSE(text.contains("#include \"common\""));
    EXPECT_TRUE(text.contains("#include \"no_such_routine\""));
    EXPECT_TRUE(text.endsWith("void main()\n{\n}\n"));
}

// The names the renderers set: each program declares the uniforms and
// samplers of its kind (the scene programs also the scene stage's own).
TEST_F(SceneProgramsTest, EveryProgramDeclaresTheNamesTheRenderersSet) {
    const QString scene =
        "uTextureOffset uTime uWindEnable uWindTerrain uWindSpeed uWindStrength uWindDirection uWindDirectionalSpeed "
        "uWindDirectionalStrength uTAAMatrix uTexture uSampleIndex uAlphaHash uCutCount uCutMat0 uCutMat1 uCutMat2 "
        "uCutMat3 ";
    const QString colours = "uColorsExt uRGBAdd uRGBSub uHSBAdd uHSBSub uHSBMul uMixColor ";
    const QString fog =
        "uFogShow uFogHeightShow uFogColor uFogDistance uFogSize uFogHeight uFogHeightSize uFogHeightOffset uFogRealistic "
        "uFogSunDirection uFogSunColor uMistShow uMistColor uMistHeight uMistThickness uMistDensity uMistScale "
        "uMistCoverage uMistWind uCameraPosition ";
    const QString light =
        "uBlendColor uIsSky uIsWater uCameraPosition uTextureMaterial uTextureNormal uMaterialFormat uDefaultEmissive "
        "uDefaultSubsurface uRoughness uMetallic uEmissive uSSS uLightFalloff uLightWrap uClearcoat uClearcoatRoughness "
        "uUseNormalMap uNormalStrength uBackFaces uToon uToonParams uToonShadow uToonRim uToonMaps uToonFaceForward "
        "uToonFaceRight uToonCamera uTextureToonRamp uTextureToonFace ";
    const QString oneLight =
        "uLightPosition uLightColor uLightStrength uLightNear uLightFar uLightFadeSize uShadowPosition uLightSpecular "
        "uLightSize uDepthBuffer uIgnore uSSSRadius uSSSColor uSSSHighlight uSSSHighlightStrength ";
    const QString layers =
        "uSSSStrength uSSSSharpness uSSSDesaturation uSSSColorThreshold uAbsorption uSSSHighlightSharpness "
        "uSSSHighlightColorThreshold uSSSHighlightDesaturation uSSSHighQuality uShadowBlurSample uBias uKernel2D ";
    const QString spot =
        "uLightMatrix uShadowMatrix uLightSpotSharpness uGoboOn uGoboTexture uGoboMat uGoboOffset uGoboColors uAreaOn "
        "uAreaTan uAreaSize uAreaNormal uAreaRight uAreaUp ";
    const QString dof =
        "uBlurBuffer uScreenSize uBlurSize uBias uThreshold uGain uDesaturation uGhostingFix uGhostingFixThreshold uFringe "
        "uFringeAngle uFringeStrength uHighlights uCatsEye uShapeMode uBlades uBladeRotation uRatio uRings uJitterFrame "
        "uSpreadBuffer uSampleAmount uSamples uWeightSamples ";
    const QString indirect =
        "uDepthBuffer uNormalBuffer uNoiseBuffer uScreenSize uPixelCheck uNormalBufferScale uNoiseSize uSamples uBlurSize ";
    const std::pair<const char*, QString> table[] = {
        {"shader_blend", scene + "uBlendColor"},
        {"shader_alpha_fix", scene},
        {"shader_alpha_test", scene + "uBlendColor"},
        {"shader_color_glow", scene + colours + "uBlendColor uDefaultEmissive uGlow uGlowTexture uGlowColor uFogShow "
                              "uFogHeightShow uFogColor uFogDistance uFogSize uFogHeight uFogHeightSize uFogHeightOffset "
                              "uCameraPosition"},
        {"shader_depth", scene + "uBlendColor uNear uFar uIsCamera"},
        {"shader_depth_ortho", scene + "uBlendColor uNear uFar"},
        {"shader_depth_point", scene + "uBlendColor uParaboloid uLightPos uLightRange uHemisphere uEye uNear uFar"},
        {"shader_color_fog", scene + colours + fog + "uBlendColor uFogHeightColor"},
        {"shader_color_fog_lights",
         scene + colours + fog +
             "uBlendColor uFogHeightColor uIsSky uIsGround uSunDirection uLightData uIgnoreInt uTextureMaterial "
             "uTextureSize uGlintTexture uGlintOffset uGlintSize uGlintEnabled uGlintStrength uDefaultEmissive "
             "uDefaultSubsurface uMaterialFormat uMetallic uRoughness uEmissive uFallbackColor uAmbientColor uTonemapper "
             "uExposure uGamma uLightAmount uLightFalloff uLightWrap uGlow uGlowTexture uGlowColor uGlowBurn uGlowFace "
             "uGlowAmount uBackFaces uToon uToonParams uToonShadow uToonRim uToonMaps uToonFaceForward uToonFaceRight "
             "uToonCamera uTextureToonRamp uTextureToonFace"},
        {"shader_add", "uAddTexture uBlendColor uAmount uPower uBlendMode"},
        {"shader_bilateral_blur", "uIndirectTex uDepthBuffer uNormalBuffer uScreenSize uDepthSigma uNormalSigma "
                                  "uBilateralRadius uNormalBufferScale"},
        {"shader_blur", "uScreenSize uRadius uDirection uKernel uSamples"},
        {"shader_border", "uTexSize uColor"},
        {"shader_ca", "uBlurAmount uColorOffset uDistortChannels"},
        {"shader_clip", "uScreenSize uBox"},
        {"shader_color_camera", "uBlendColor uBrightness " + colours.mid(11)},
        {"shader_color_correction", "uContrast uBrightness uSaturation uVibrance uInvert uInvertBlend uHue uColorBurn"},
        {"shader_glow_source", "uEmissive uGlowMap uGlowMapOn uGamma uThreshold uAllAmount uGlowAmount uBurn uHotCore uMode"},
        {"shader_glow_down", "uTexel uScale uKaris"},
        {"shader_glow_up", "uBase uBaseAmount uAmount uTexel uLinear uGamma uExposure"},
        {"shader_high_bloom_threshold", "uThreshold uEmission uEmissive uGamma"},
        {"shader_distort", "uDistortAmount uRepeatImage uZoomAmount"},
        {"shader_high_heat_distortion", "uTime uStrength uScale uResolution"},
        {"shader_draw_texture", "uTexture uMask"},
        {"shader_palette", "uPalette uPaletteKey uPaletteSize uPaletteRegion uPaletteKeyRegion"},
        {"shader_high_dof_coc", "uDepthBuffer uDepth uRange uFadeSize uNear uFar"},
        {"shader_high_dof_coc_blur", "uScreenSize uPixelCheck"},
        {"shader_high_dof_spread", "uBlurBuffer uScreenSize uDirection uRadius uMode"},
        {"shader_high_dof", dof},
        {"shader_high_dof_EX", dof + "uBokehStrength"},
        {"shader_high_depth_normal", scene + "uBlendColor uNear uFar uTextureNormal uUseNormalMap uNormalStrength "
                                     "uNormalBufferScale uAlphaCut uBackFaces"},
        {"shader_high_fog", scene + fog + "uBlendColor uFogDome"},
        {"shader_high_glint", scene + "uBlendColor uTextureSize uGlintTexture uGlintOffset uGlintSize uGlintEnabled "
                              "uGlintStrength uGamma"},
        {"shader_high_indirect_blur", indirect},
        {"shader_high_indirect_blur_EX", indirect + "uRayStep"},
        {"shader_high_lighting_apply", "uShadowsEnabled uSpecularEnabled uShadows uEmissive uSpecular uMask "
                                       "uMaterialBuffer uReflectionsEnabled uFallbackColor uGamma uGlowBurn uGlowFace "
                                       "uGlowMap"},
        {"shader_high_fog_apply", "uFogBuffer uFogColor uFogSunColor uMistColor uFogShadowed uVolumetric uFogShadeColor "
                                  "uVolumeHide uVolumeBuffer uVolumeFogBuffer uVolumeFogPart"},
        {"shader_high_godray", "uMaskRaysTexture uLightDirection uCameraPosition uRayColor uKernelGodRay uStrength "
                               "uDensity uStep uViewMatrix uDepthBuffer uNear uFar uAirDistance"},
        {"shader_high_light_point", scene + light + oneLight + "uDepthBufferSize"},
        {"shader_high_light_point_EX", scene + light + oneLight + layers + "uDepthBufferSize uParaboloid"},
        {"shader_high_light_point_shadowless", scene + light + "uLightAmount uLightData uIgnoreInt uLightSpecular uIsGround"},
        {"shader_high_light_spot", scene + light + oneLight + spot + "uKernel2D"},
        {"shader_high_light_spot_EX", scene + light + oneLight + layers + spot + "uBlurSample uRenderShadow"},
    };
    ASSERT_EQ(std::size(table), std::size(Testing::sceneProgramNames));
    for (const auto& [name, names] : table) {
        SCOPED_TRACE(name);
        Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
        s.name = name;
        s.Translate(BuiltInProgramSource(name, 0), BuiltInProgramSource(name, 1));
        for (const QString& uniform : names.split(' ', Qt::SkipEmptyParts))
            EXPECT_GE(s.GetUniform(uniform), 0) << uniform.toStdString();
    }
}

// A mesh program holds a uniform once per merged draw when its declaration
// carries the static marker, else once per object: the markers follow what
// one merged draw shares (camera, fog, light data) and what each object
// brings (wind weights, colours, tags).
TEST_F(SceneProgramsTest, MeshProgramsShareWhatAMergedDrawShares) {
    struct Case {
        const char* program;
        const char* uniform;
        bool shared;
    };
    const Case cases[] = {
        {"shader_blend", "uTime", true},           {"shader_blend", "uWindEnable", false},
        {"shader_blend", "uTAAMatrix", true},      {"shader_blend", "uSampleIndex", false},
        {"shader_color_fog", "uFogDistance", true}, {"shader_color_fog", "uFogShow", false},
        {"shader_color_fog_lights", "uLightData", true}, {"shader_color_fog_lights", "uLightAmount", true},
        {"shader_color_fog_lights", "uIgnoreInt", false}, {"shader_color_fog_lights", "uGlowColor", false},
        {"shader_depth", "uIsCamera", true},       {"shader_depth_point", "uParaboloid", false},
        {"shader_high_fog", "uFogDome", false},    {"shader_high_light_point", "uLightPosition", true},
        {"shader_high_light_point", "uLightSpecular", false}, {"shader_high_light_point", "uIgnore", false},
        {"shader_high_light_spot", "uKernel2D", true}, {"shader_high_light_spot_EX", "uKernel2D", false},
        {"shader_high_light_spot_EX", "uLightSize", false}, {"shader_high_light_point_shadowless", "uLightData", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.uniform);
        Shader s(Shader::Unloaded{}, VertexFormat::Mesh, true);
        s.Translate(BuiltInProgramSource(c.program, 0), BuiltInProgramSource(c.program, 1));
        const UniformRecord* r = s.Uniform(s.GetUniform(QString(c.uniform)));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->isStatic, c.shared);
    }
}

}  // namespace
}  // namespace CppProject
