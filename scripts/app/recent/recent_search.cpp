// Searching the recent list (by name or file name), the search field and its
// no-match line on the home screen, and the last-opened time as a phrase.
#include "scripts/app/recent/recent.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/date_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

namespace {

obj_textbox* SearchBox(const app& a) { return LiveInstance<obj_textbox>(a.recent_search_textbox); }

VarType TextId(const char* id) { return VarType(StringType::FromQString(QString::fromLatin1(id))); }

}  // namespace

StringType recent_search_text() {
    if (!AppInstance) return StringType();
    obj_textbox* box = SearchBox(*AppInstance);
    return box && TextFilled(box->text) ? StringType::FromQString(box->text.ToStr().ToQString().toLower()) : StringType();
}

bool recent_search_match(const VarType& id, const VarType& search) {
    const QString text = search.ToStr().ToQString();
    if (text.isEmpty()) return true;
    obj_recent* entry = LiveInstance<obj_recent>(id);
    if (!entry || id.ToReal() == 0) return false;
    if (entry->name.ToStr().ToQString().toLower().contains(text)) return true;
    return filename_name(entry->filename.ToStr()).ToQString().toLower().contains(text);
}

void recent_search() {}

void recent_search_clear() {
    if (!AppInstance) return;
    obj_textbox* box = SearchBox(*AppInstance);
    if (!box || !TextFilled(box->text)) return;
    box->text = VarType(StringType());
    RunScript("action_recent_search", {}, "CppProject::recent_search_clear");
}

void recent_search_draw(double x, double y, double width) {
    app& a = AppFor("recent_search_draw");
    const char* caller = "CppProject::recent_search_draw";
    const VarType changed =
        CallScriptNamed("draw_textfield",
                        {VarType(ZB_LIT("startuprecentsearch")), VarType(x), VarType(y), VarType(width), VarType(28.0),
                         a.recent_search_textbox, VarType(int64_t(-4)), Text("startuprecentsearch", {}, caller),
                         VarType(ZB_LIT("none")), VarType(int64_t(0))},
                        caller);
    if (changed.ToReal() != 0) RunScript("action_recent_search", {}, caller);
}

void recent_search_draw_none(double x, double y, double width) {
    app& a = AppFor("recent_search_draw_none");
    const char* caller = "CppProject::recent_search_draw_none";
    if (a.recent_display_count > 0) return;
    if (recent_search_text().ToQString().isEmpty()) return;
    obj_textbox* box = SearchBox(a);
    const VarType line = CallScriptNamed(
        "string_limit", {Text("startuprecentnomatches", {box ? box->text : VarType(StringType())}, caller), VarType(width)},
        caller);
    VarType args[] = {line,
                      VarType(x + width * 0.5),
                      VarType(y + 40),
                      VarType(int64_t(1)),
                      VarType(int64_t(1)),
                      VarType(color_text_secondary),
                      VarType(alpha_text_secondary),
                      VarType(a.font_medium_large)};
    draw_label(VarArgs(std::begin(args), std::end(args)));
}

VarType recent_time_string(const VarType& t) {
    const char* caller = "CppProject::recent_time_string";
    if (t.type != VarType::TString && t.ToReal() < 1) return Text("recentlastopenednever", {}, caller);
    const double now = date_current_datetime();
    if (t.type == VarType::TString || t.ToReal() > now) return Text("recentlastopenedfuture", {}, caller);
    const double when = t.ToReal();
    const double days = now - when, hours = days * 24, minutes = days * 1440, weeks = days / 7;
    if (date_get_week(now) != date_get_week(when) && weeks < 2) return Text("recentlastopenedlastweek", {}, caller);
    if (date_get_day(now) != date_get_day(when) && hours < 24) return Text("recentlastopenedyesterday", {}, caller);
    if (minutes < 1) return Text("recentlastopenedrecently", {}, caller);
    if (minutes < 60) return Text("recentlastopenedminutes", {VarType(std::floor(minutes))}, caller);
    if (hours < 24) return Text("recentlastopenedhours", {VarType(std::floor(hours))}, caller);
    if (days < 7) return Text("recentlastopeneddays", {VarType(std::floor(days))}, caller);
    return Text("recentlastopeneddate",
                {VarType(date_get_day(when)), VarType(date_get_month(when)), VarType(date_get_year(when))}, caller);
}

ZB_SCRIPT(recent_search_text);
ZB_SCRIPT(recent_search_match);
ZB_SCRIPT(recent_search);
ZB_SCRIPT(recent_search_clear);
ZB_SCRIPT(recent_search_draw);
ZB_SCRIPT(recent_search_draw_none);
ZB_SCRIPT(recent_time_string);

}  // namespace CppProject
