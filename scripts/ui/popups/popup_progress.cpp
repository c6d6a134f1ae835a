// The progress popups: the resource loading queue (whose draw also runs one
// step of the current load per frame) and the physics bake.
#include "scripts/ui/popups/popups.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/instance_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

using namespace PopupKit;

VarType Percent(const char* id, double share) {
    return Text(QLatin1String(id), {Str(QString::number(int64_t(std::floor(share * 100))))});
}

void LoadingBar(app& a, double progress, const VarType& text, const VarType& right) {
    Ui("tab_control_loading", {VarType(int64_t(8))});
    Ui("draw_loading_bar", {a.layout_x, a.layout_y, a.layout_width, VarType(int64_t(8)), VarType(progress), text, right});
    Ui("tab_next", {});
}

bool Running(const VarType& v) { return v.type == VarType::TBoolean ? v.ToBool() : v.ToReal() > 0; }

}  // namespace

double LoadQueueProgress(double& total, double waiting, double current) {
    const double partial = current == 1 ? 0 : current;
    // Loads queued after the popup opened count from now on.
    total = std::max(total, waiting);
    if (total <= 0) return 0;
    return std::clamp((total - (waiting - partial)) / total, 0.0, 1.0);
}

void popup_loading_draw() {
    app& a = App();
    obj_popup& p = Open(a);
    const int64_t object = p.target.ToInt(), script = p.callback;
    if (a.popup_transition_amount.ToReal() == 1 && object > 0 && script > 0 && instance_exists(VarType(object))) {
        const QString name = script_get_name(VarType(script)).ToQString();
        ScriptNamed(name.toUtf8().constData(), Caller).Call(object, -4, VarArgs());
    }
    a.layout_x = VarType(Dx(a) + 8);
    a.layout_y = VarType(Dy(a) + 8);
    a.layout_width = VarType(Dw(a) - 16);
    a.layout_height = VarType(a.layout_height.ToReal() - 16);

    if (p.load_total > 1) {
        double total = double(p.load_total);
        const double progress = LoadQueueProgress(total, double(LoadQueueSize()), p.load_progress);
        p.load_total = int64_t(total);
        LoadingBar(a, progress, Text("loadingresources"), Percent("loadingpercent", progress));
    }
    LoadingBar(a, p.load_progress, p.caption, p.text);

    const int64_t loadObject = p.target.ToInt();
    if (loadObject != -4 && LiveInstance<obj_resource>(p.target) &&
        p.callback == Asset::IndexByName(QStringLiteral("res_load_scenery"))) {
        Ui("tab_control_button_label", {});
        if (ButtonLabel("loadingcancel", Dx(a) + Dw(a), Dy(a), -4, -4, 1, VarType(int64_t(-4)), 2, false))
            Ui("load_cancel_scenery", {p.target});
        Ui("tab_next", {});
    }
}

void popup_physbake_draw() {
    app& a = App();
    const double p = Ui("phys_bake_job_progress", {}).ToReal();
    const bool running = Running(MemberGet(a, "bake_job_running"));
    const double stage = MemberGet(a, "bake_job_stage").ToReal();
    VarType status;
    if (running && stage == 1) {
        const VarType end = MemberGet(a, "bake_job_end");
        const double frame = std::min(MemberGet(a, "bake_job_frame").ToReal(), end.ToReal());
        status = Text("physbakeframe", {Str(QString::number(frame)), Str(end.ToStr().ToQString())});
    } else {
        status = Text(running && stage == 0 ? "physbakepreparing" : "physbakefinishing");
    }
    LoadingBar(a, p, status, Percent("physbakepercent", p));

    Ui("tab_control", {VarType(a.small_control_height)});
    draw_set_font(a.font_regular_small);
    const VarType info = string_limit(Text("physbakeinfo"), a.layout_width, StringType::FromCStr("..."));
    Label(info, Dx(a), Dy(a) + a.small_control_height * 0.5, 0, 1, color_text_secondary, alpha_text_secondary,
          a.font_regular_small);
    Ui("tab_next", {});

    Ui("tab_control_button_label", {});
    if (ButtonLabel("physbakecancel", Dx(a) + Dw(a), Dy(a), -4, -4, 1, VarType(int64_t(-4)), 2, false))
        MemberSet(a, "bake_cancel_requested", VarType(true));
    Ui("tab_next", {});
}

ZB_SCRIPT(popup_loading_draw);
ZB_SCRIPT(popup_physbake_draw);

}  // namespace CppProject
