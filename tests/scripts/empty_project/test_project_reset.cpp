// The reset to an empty project: what it destroys and keeps, the values it
// gives back their defaults, the order of its calls, and that doing it twice
// gives the same program.
#include "tests/graphics/gl_test_context.h"
#include "tests/scripts/app_step/step_fixture.h"

#include "project/objects/member_by_name.h"
#include "scripts/app/step/app_step.h"

#include <QRegularExpression>
#include "scripts/render/shaders/shaders.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

void project_reset();

namespace {

class ProjectReset : public Testing::StepFixture {
  protected:
    void SetUp() override {
        // The render reset sets the samplers' mip-map bias on the device.
        GraphicsApiHandler* h = Testing::GlHandler();
        ASSERT_NE(h, nullptr);
        h->MakeCurrent();
        StepFixture::SetUp();
        StandIn("log", [this](const VarArgs& args) {
            logged << args[0].ToStr().ToQString();
            return VarType(int64_t(1));
        });
        StandIns({"phys_job_stop", "project_reset_backup", "history_clear", "tl_remove_refs_begin", "tl_remove_clean",
                  "tl_remove_refs_end", "tl_update_model_shape_bend", "res_update_colors"});
        builtIn = Make<obj_resource>();
        mc_res = VarType(builtIn->id);
    }
    void TearDown() override {
        mc_res = VarType(int64_t(-4));
        tl_edit = -4;
        StepFixture::TearDown();
    }
    // A project with objects of every kind the reset ends, and changed values.
    void FillProject() {
        Make<obj_template>();
        timelines = {Make<obj_timeline>(), Make<obj_timeline>()};
        other = Make<obj_resource>();
        Make<obj_keyframe>();
        Make<obj_marker>();
        builtIn->count = 9;
        tl_edit = timelines[0]->id;
        a->project_tempo = VarType(int64_t(0));
        a->project_name = VarType("Castle");
        a->project_file = VarType("/tmp/castle.zbproject");
        a->project_folder = StringType::FromCStr("/tmp");
        a->project_changed = 1;
        MemberSet(*a, "render_distance", VarType(int64_t(300)));
        a->timeline_onion_before = VarType(int64_t(9));
        a->background_sky_time = VarType(int64_t(100));
    }
    template <class T>
    size_t Live() const {
        return LiveInstances<T>().size();
    }

    obj_resource* builtIn = nullptr;
    obj_resource* other = nullptr;
    std::vector<obj_timeline*> timelines;
    QStringList logged;
};

TEST_F(ProjectReset, EndsTheSceneButKeepsTheBuiltInResourceCountingItsSixSettings) {
    FillProject();
    project_reset();
    EXPECT_EQ(Live<obj_template>(), 0u);
    EXPECT_EQ(Live<obj_timeline>(), 0u);
    EXPECT_EQ(Live<obj_keyframe>(), 0u);
    EXPECT_EQ(Live<obj_marker>(), 0u);
    ASSERT_EQ(Live<obj_resource>(), 1u);
    EXPECT_TRUE(builtIn->IsLive());
    EXPECT_FALSE(other->IsLive());
    // Sun, moon, clouds and the three ground maps point at it.
    EXPECT_EQ(builtIn->count, 6);
    EXPECT_EQ(a->background_sky_sun_tex.ToInt(), builtIn->id);
    EXPECT_EQ(a->background_ground_tex_normal.ToInt(), builtIn->id);
    EXPECT_EQ(tl_edit, -4);
}

TEST_F(ProjectReset, EveryTimelineIsCleanedUpInsideOneReferenceBracketBeforeAnyIsDestroyed) {
    FillProject();
    StandIn("tl_remove_clean", [this](const VarArgs&) {
        for (obj_timeline* tl : timelines) EXPECT_TRUE(tl->IsLive());
        return VarType();
    });
    project_reset();
    const QStringList names = CallNames().filter(QRegularExpression("^tl_remove"));
    EXPECT_EQ(names, (QStringList{"tl_remove_refs_begin", "tl_remove_clean", "tl_remove_clean", "tl_remove_refs_end"}));
    EXPECT_LT(CallNames().indexOf("phys_job_stop"), CallNames().indexOf("tl_remove_refs_begin"))
        << "the physics job stops before anything is destroyed";
    EXPECT_EQ(CallCount("history_clear"), 1);
}

TEST_F(ProjectReset, GivesTheEmptyProjectsValuesAndLogsItsThreeLines) {
    FillProject();
    project_reset();
    EXPECT_EQ(logged, (QStringList{"Resetting project", "Destroying instances", "Project resetted"}));
    struct Expect {
        const char* member;
        VarType value;
    };
    const Expect expected[] = {
        {"project_tempo", VarType(int64_t(24))},        {"project_video_width", VarType(int64_t(1280))},
        {"project_video_height", VarType(int64_t(720))}, {"project_render_settings", VarType("performance")},
        {"project_name", VarType("")},                 {"project_file", VarType("")},
        {"project_folder", VarType("")},               {"project_changed", VarType(int64_t(0))},
        {"render_distance", VarType(int64_t(15000))},  {"render_samples", VarType(int64_t(24))},
        {"render_bend_style", VarType("blocky")},      {"timeline_onion_before", VarType(int64_t(2))},
        {"timeline_zoom", VarType(int64_t(16))},       {"timeline_region_end", VarType(int64_t(-4))},
        {"background_sky_time", VarType(int64_t(-45))}, {"background_ground_name", VarType("block/grass_block_top")},
        {"background_sky_color", VarType(int64_t(120 + 167 * 256 + 255 * 65536))},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.member);
        EXPECT_TRUE(MemberGet(*a, e.member) == e.value) << MemberGet(*a, e.member).ToStr().ToQString().toStdString();
    }
    ASSERT_EQ(a->timeline_hide_color_tag.type, VarType::TArray);
    EXPECT_EQ(a->timeline_hide_color_tag.Arr()->length, 9);
}

TEST_F(ProjectReset, ASecondResetGivesTheSameProgram) {
    FillProject();
    project_reset();
    const int64_t count = builtIn->count;
    const VarType template_ = a->project_video_template;
    project_reset();
    EXPECT_EQ(builtIn->count, count) << "the built-in resource's users are counted afresh, not added up";
    EXPECT_TRUE(a->project_video_template == template_);
    EXPECT_EQ(Live<obj_resource>(), 1u);
}

}  // namespace
}  // namespace CppProject
