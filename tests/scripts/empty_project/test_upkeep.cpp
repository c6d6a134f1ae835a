// The per-step upkeep of areas that have nothing to act on in an empty
// project (and the camera views of the scene update): on the start-up state each step does nothing, and the moment its
// area would have work, it stops with a fatal error naming itself.
#include "tests/core/test_values_support.h"
#include "tests/scripts/app_step/step_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "scripts/app/step/app_step.h"
#include "scripts/media/encoder/encoder_state.h"
#include "scripts/timeline/selection/selection.h"

#include <functional>

namespace CppProject {

void mesh_uv_step();
void painter_update();
void drawing_mode_update();
void onion_update();
void encoder_handoff_step();

namespace {

using ValuesTest::FatalText;

class Upkeep : public Testing::StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        encoderState = EncoderState();
        a->encoder_requests = ds_list_create();
        a->popup = -4;
        a->interface_busy = VarType(StringType());
        tl_edit = -4;
    }
    void TearDown() override {
        ds_list_destroy(a->encoder_requests);
        encoderState = EncoderState();
        tl_edit = -4;
        StepFixture::TearDown();
    }

  public:
    // A selected timeline of the type.
    obj_timeline* Select(int64_t type) {
        auto* tl = Make<obj_timeline>();
        tl->type = VarType(type);
        tl_edit = tl->id;
        return tl;
    }
    void PressKeybind(int64_t index) {
        auto* k = Make<obj_keybind>();
        k->keybind_index = index;
        k->pressed = true;
    }
};

struct Case {
    const char* script;
    void (*run)();
    // Brings the program into a state in which the script's area has work.
    std::function<void(Upkeep&, app&)> work;
};

TEST_F(Upkeep, EachStepIsQuietOnAnEmptyProjectAndLoudOnceItsAreaHasWork) {
    const Case cases[] = {
        {"mesh_uv_step", mesh_uv_step, [](Upkeep&, app& a) { a.mesh_edit_open = true, a.mesh_edit_mesh = 7; }},
        {"mesh_uv_step", mesh_uv_step, [](Upkeep&, app& a) { a.interface_busy = VarType("meshuvpan"); }},
        {"painter_update", painter_update, [](Upkeep&, app& a) { a.painter_canvas_id = VarType(int64_t(3)); }},
        {"drawing_mode_update", drawing_mode_update,
         [](Upkeep& t, app& a) {
             t.Select(24);
             t.PressKeybind(52);
             a.current_screen = StringType();
         }},
        {"onion_update", onion_update,
         [](Upkeep& t, app& a) {
             t.Select(0);
             a.timeline_onion_skin = VarType(true);
             a.current_screen = StringType();
         }},
        {"encoder_handoff_step", encoder_handoff_step, [](Upkeep&, app&) { encoderState.watchUntil = 1; }},
        {"app_update_cameras", [] { app_update_cameras(false, false); },
         [](Upkeep& t, app&) { t.Select(16); }},
        {"encoder_handoff_step", encoder_handoff_step,
         [](Upkeep&, app& a) {
             DsFindList(VarType(a.encoder_requests))->Append(VarType(int64_t(1)));
             encoderState.handoffDrawn = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        a->current_screen = StringType::FromCStr("startup");
        EXPECT_EQ(FatalText(c.run), QString());
        c.work(*this, *a);
        EXPECT_TRUE(FatalText(c.run).startsWith(QString::fromLatin1(c.script) + QLatin1String(": ")));
    }
}

// The gates that keep a step quiet although something exists to act on.
TEST_F(Upkeep, StepsStayQuietWhileTheirGatesAreClosed) {
    struct Gate {
        const char* what;
        void (*run)();
        std::function<void(Upkeep&, app&)> state;
    };
    const Gate gates[] = {
        {"drawing key pressed over an open popup", drawing_mode_update,
         [](Upkeep& t, app& a) {
             t.Select(24), t.PressKeybind(52);
             a.popup = 12345;
         }},
        {"drawing key pressed on the home screen", drawing_mode_update,
         [](Upkeep& t, app& a) {
             t.Select(24), t.PressKeybind(52);
             a.current_screen = StringType::FromCStr("startup");
         }},
        {"drawing key pressed with a timeline that is no drawing", drawing_mode_update,
         [](Upkeep& t, app&) { t.Select(3), t.PressKeybind(52); }},
        {"onion skins on while playing", onion_update,
         [](Upkeep& t, app& a) {
             t.Select(0);
             a.timeline_onion_skin = VarType(true);
             a.timeline_playing = 1;
         }},
        {"onion skins on with no timeline selected", onion_update,
         [](Upkeep&, app& a) { a.timeline_onion_skin = VarType(true); }},
        {"a timeline that is no camera", [] { app_update_cameras(false, false); },
         [](Upkeep& t, app&) { t.Select(3); }},
        {"a send request not shown yet", encoder_handoff_step,
         [](Upkeep&, app& a) { DsFindList(VarType(a.encoder_requests))->Append(VarType(int64_t(1))); }},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.what);
        TearDown();
        SetUp();
        a->current_screen = StringType();
        g.state(*this, *a);
        EXPECT_EQ(FatalText(g.run), QString());
    }
}

}  // namespace
}  // namespace CppProject
