// The popups: the registry made at start-up, the one open popup's lifecycle
// and frame, and the content scripts of the popups (each draws and hit-tests
// its rows inside the frame every frame).
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace CppProject {

// ---- Registry ----------------------------------------------------------------
// new_popup(name, script, width, height, block [, no_caption [, close to
// previous [, close_button [, close_script]]]]) -> the new popup's id. Missing
// trailing arguments: no_caption false, close_button = not no_caption,
// close_script -4. The popup is not shown.
int64_t new_popup(const VarArgs& args);
// Creates every popup of the main interface once, in its fixed order, with
// the text boxes, lists and previews their fields need.
void app_startup_interface_popups();

// ---- Lifecycle and frame ---------------------------------------------------------
// Opens p; a popup that was set is replaced at once, inheriting the running
// animation (a hide in progress turns back into a show).
void popup_show(const VarType& p);
// Starts hiding the open popup and frees the interface.
void popup_close();
// Hides the open popup, then opens p; opens p at once when none is set.
void popup_switch(const VarType& p);
// The per-frame animation, cover and frame of the open popup.
void popup_draw();
void popup_open_url(const VarType& url);

// ---- Content scripts -------------------------------------------------------------
void popup_welcome_draw();
void popup_about_draw();
void popup_advanced_draw();
void popup_pelkwork_draw();
void popup_exportmovie_draw();
void popup_exportimage_draw();
void popup_newproject_draw();
void popup_saveas_draw();
void popup_newproject_clear();
void popup_saveas_clear();
void popup_loading_draw();
void popup_physbake_draw();
void popup_worldsettings_draw();

// The folder name the new-project and save-as popups derive from a typed
// project name: forbidden characters and control characters become "_",
// trailing blanks go, a name left empty or naming "." or ".." takes the
// fallback, and " (n)" is added until no entry of `parent` has that name.
QString ProjectFolderName(const QString& typed, const QString& fallback, const QString& parent);

// The share of the resource queue that is done, 0..1: `total` queued when
// the popup opened, `waiting` still queued (the current one included), the
// current load's own progress. `total` is raised when more are waiting.
double LoadQueueProgress(double& total, double waiting, double current);

// The movie export's size error: "mp4" and "mov" need an even width and height.
bool MovieSizeError(const VarType& format, const VarType& width, const VarType& height);

// The movie bit rate in Mbit/s with one decimal (bits / 100000 rounded, / 10).
double BitRateMbps(double bitsPerSecond);

// ---- The kit of the popup scripts ------------------------------------------------
namespace PopupKit {

const char* const Caller = "popups";
// The program state; fatal when there is none.
app& App();
// The popup of an id, or null.
obj_popup* Popup(const VarType& id);
// The open popup; fatal when none is set (its draw script runs only then).
obj_popup& Open(const app& a);
// An interface script by name, with the program state as self.
VarType Ui(const char* name, std::initializer_list<VarType> args);
// Runs the script of an asset index with the program state as self.
VarType RunIndex(const VarType& script, std::initializer_list<VarType> args = {});
// The asset index of a script, the value a control calls back.
VarType ScriptRef(const char* name);
// The text of an id, filled with the arguments.
VarType Text(const QString& id, std::initializer_list<VarType> args = {});
VarType Str(const QString& text);
// A control's answer: clicked in this frame.
inline bool Clicked(const VarType& result) { return result.ToReal() > 0; }
// A truth value held as a Boolean or a number.
bool On(const VarType& value);
// A label at (x, y) in the colour and alpha, aligned (0 left/top, 1 centre,
// 2 right/bottom), in the font.
void Label(const VarType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha,
           int64_t font);
// draw_button_label(name, x, y, width, icon, type, script, anchor, disabled).
bool ButtonLabel(const char* name, double x, double y, double width, int64_t icon, int64_t type,
                 const VarType& script, int64_t anchor, bool disabled);
// A 24 x 24 icon button with its own name as tooltip.
bool ButtonIcon(const char* name, double x, double y, int64_t icon, const VarType& script, bool disabled,
                const VarType& tip);
// A checkbox row (tab_control_checkbox, draw_checkbox, tab_next).
void CheckboxRow(const char* name, const VarType& value, const char* script, const VarType& tip = VarType(""));
// The layout cursor.
double Dx(const app& a);
double Dy(const app& a);
double Dw(const app& a);
void SetDy(app& a, double y);

}  // namespace PopupKit

}  // namespace CppProject
