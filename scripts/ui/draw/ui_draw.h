// The interface's base drawing primitives (boxes, outlines, lines, shadows,
// labels, pictures, composition guides and the brand mark), the theme colours
// and alphas that every control draws with, and the small kit the controls
// share: the content-area test, the eased values of the current
// micro-animation and the colour and alpha chains.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

class obj_theme;

// ---- Theme colours ---------------------------------------------------------
// Colour integers set from the theme in use; each is drawn with the alpha of
// the same suffix. The alphas are fixed except `alpha_accent_text`, which the
// theme gives.
extern int64_t color_accent, color_accent_hover, color_accent_pressed, color_accent_overlay, color_selection;
extern int64_t color_text_main, color_text_secondary, color_text_tertiary, color_border, color_overlay;
extern int64_t color_accent_text, color_level_top, color_level_middle;
extern double alpha_accent, alpha_accent_hover, alpha_accent_pressed, alpha_accent_overlay, alpha_selection;
extern double alpha_text_main, alpha_text_secondary, alpha_text_tertiary, alpha_border, alpha_overlay;
extern double alpha_accent_text;
// The "light" theme instance (the first theme start-up makes); -4 before.
extern int64_t theme_light;

// The theme instance in use (setting_theme), or null.
const obj_theme* CurrentTheme();
// Whether the theme in use is the one named "light".
bool ThemeNamedLight();

// The interface's own pictures, by their fixed asset-table indexes.
struct UiSprites {
    int64_t icons = 108;
    int64_t tor_q = 85;
    int64_t checkbox_tick = 90;
    int64_t chevron_ani = 91;
    int64_t dropshadow = 103;
    int64_t pattern_left = 121;
    int64_t pattern_right = 122;
    int64_t radiobutton = 123;
    int64_t radiobutton_hover = 124;
    int64_t rounded_2 = 125;
    int64_t selection_outline = 126;
};
extern UiSprites uiSprites;

constexpr int64_t White = 0xFFFFFF, Black = 0;
constexpr int64_t CursorHand = -21;

// ---- Boxes -------------------------------------------------------------------
// Colour rule: an Undefined colour draws in the current draw colour at the
// current draw alpha (the alpha argument is ignored); a colour draws at
// alpha x the current draw alpha.
// A filled rectangle (real coordinates), or its outline as one line strip
// through the corners truncated to whole units. Nothing at a zero effective
// alpha or a width or height <= 0. Returns 0.
double draw_box(double x, double y, double width, double height, bool outline, const VarType& colour, double alpha);
// Four bands of thickness t round the rectangle (inside it when `inside`):
// top, bottom, left, right.
void draw_outline(double x, double y, double width, double height, double t, const VarType& colour, double alpha,
                  bool inside);
// Light and dark 3-unit edge bands (left, right, bottom, top).
void draw_box_bevel(double x, double y, double width, double height, double alpha, bool strong);
// The accent hover frame of a control whose eased hover value is amount.
double draw_box_hover(double x, double y, double width, double height, double amount);
// A rectangle with the flagged corners cut square and covered by the
// corner picture (radius r); an Undefined picture is the 2-unit one.
double draw_box_rounded(double x, double y, double width, double height, const VarType& colour, double alpha,
                        bool topLeft, bool topRight, bool bottomRight, bool bottomLeft, double r,
                        const VarType& corner);
// A rectangle with an alpha per corner (times the draw alpha).
void draw_gradient(double x, double y, double width, double height, int64_t colour, double topLeft, double topRight,
                   double bottomRight, double bottomLeft);
// A missing-texture checker: magenta with black top-right and bottom-left.
void draw_missing(double x, double y, double width, double height);
// A soft shadow reaching 16 units round a box at least 22 units each way.
double draw_dropshadow(double x, double y, double width, double height, const VarType& colour, double alpha);
// The decorative side strips of the full-window screens.
void draw_pattern(double x, double y, double width, double height);

// ---- Lines -------------------------------------------------------------------
void draw_line_ext(double x1, double y1, double x2, double y2, int64_t colour, double alpha);
void draw_divide(double x, double y, double width);
void draw_divide_vertical(double x, double y, double height);
// A circle (line strip) or disc (fan) round (x, y); a precision below 1
// draws nothing.
void draw_circle_ext(double x, double y, double radius, bool outline, double precision, int64_t colour, double alpha);

// ---- Micro-animation -----------------------------------------------------
// Sets the goals of the current micro-animation record: hover, press,
// active and, only when given, disabled, the fifth channel and the direct
// value. Nothing when no record is current.
void microani_update(const VarArgs& args);
void MicroGoals(bool hover, bool press, bool active);
void MicroGoals(bool hover, bool press, bool active, bool disabled);
void MicroGoals(bool hover, bool press, bool active, bool disabled, double fifth, double direct);
// microani_set(key, owner, hover, press, active) with the rest at 0.
void MicroSet(const VarType& key, const VarType& owner, bool hover, bool press, const VarType& active,
              double disabled = 0, double knob = 0);
// The eased values microani_set published, read right after it.
struct MicroValues {
    double hover, press, active, disabled, knob;
};
MicroValues MicroRead();
// value_reduced while reduced motion is on, else value_normal.
VarType test_reduced_motion(const VarType& valueReduced, const VarType& valueNormal);

// ---- Labels ------------------------------------------------------------------
// draw_label(text, x, y, [halign, valign], [colour, alpha], [font],
// [line separation, wrap width]): the optional groups are read by the
// argument count. Skips a label that lies wholly outside the content area;
// restores the alignment, colour and alpha it changed (not the font).
double draw_label(const VarArgs& args);
// The common forms of draw_label.
void Label(const StringType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha);
void Label(const StringType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha,
           int64_t font);

// A caption and its value on one line, or stacked.
void draw_label_value(double x, double y, double width, double height, const VarType& caption, const VarType& value,
                      bool stacked);
// A laid-out note row: the icon in the colour of the note kind (0..3) and
// the wrapped text.
void draw_tooltip_label(const VarType& textId, int64_t icon, double kind);

// ---- Pictures ----------------------------------------------------------------
// One sprite frame at the whole-unit position; the alpha is multiplied by
// the draw alpha.
void Image(int64_t sprite, int64_t frame, double x, double y, double xscale, double yscale, int64_t colour,
           double alpha, double rotation = 0);
// The sprite scaled to cover the box with its aspect kept, centred.
double draw_image_box_cover(int64_t sprite, double x, double y, double width, double height);

// ---- Shared kit of the controls ------------------------------------------------
// Whether the box misses the content area of the panel being drawn (false
// without a program state).
bool OutsideContent(double x, double y, double width, double height);
// The mouse over the box with the interface idle and the content area
// taking the mouse.
bool ControlHover(double x, double y, double width, double height);
// The interface text of a text id (through text_get).
StringType TextGet(const VarType& id);
// A Boolean or number counts as on when it is above 0; other values do not.
bool IsOn(const VarType& v);
// The empty text (the "no text" of optional text arguments).
inline bool IsEmptyText(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() == 0; }
// The number -4, the "none" of optional scripts, values and pictures.
inline bool IsNone(const VarType& v) { return v.type != VarType::TString && v.ToReal() == -4; }
// The self-test hooks as a control calls them: the element is reported as
// seen while the harness records, and asked whether a test presses it only
// while a press or follow-up is pending, so outside a test run neither
// reaches the harness.
void TestSeen(const VarType& id);
bool TestPress(const VarType& id);
// A button that removes or rewrites the user's own files (removing a recent
// project, clearing a keybind) is kept from a self-test run unless the run's
// data folder is a throwaway one under the system's temporary folder: while
// the guard lives, the button is not reported to the harness and a pending
// press of its name is dropped.
class SelfTestFileGuard {
  public:
    explicit SelfTestFileGuard(const VarType& buttonName);
    ~SelfTestFileGuard();
    SelfTestFileGuard(const SelfTestFileGuard&) = delete;
    SelfTestFileGuard& operator=(const SelfTestFileGuard&) = delete;

  private:
    bool active = false;
    bool recording = false;
};
// lerp(a, b, t) and merge_color(a, b, t).
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
int64_t Merge(int64_t a, int64_t b, double t);
// (value - start) / (end - start), clamped to 0..1 when asked; 1 or 0 when
// start equals end.
double percent(double value, double start, double end, bool clamp);

// ---- Composition guide and brand mark --------------------------------------
// The largest grid row or column count drawn; project values beyond it are
// clamped.
constexpr int64_t GuideCountMax = 64;
int64_t GuideCount(const VarType& value);
void draw_composition_guide(double x, double y, double width, double height, double alpha);
void draw_brand_veltrum(double x, double y, double scale);

// ---- Textured quads -----------------------------------------------------------
// The bracket around textured quads: binds the textured-quad shader through
// shader_use, and clears it again; both do nothing without its entry. The
// object it binds is the current shader object of the render globals
// (render_shader_obj), the one value the renderer's scripts set and use too.
void draw_texture_start();
void draw_texture_done();
// A rectangle of a texture in texture pixels, drawn with the current shader:
// texture, x, y, left, top, width, height, [xscale, yscale], [colour, alpha].
void draw_texture_part(const VarArgs& args);
// The whole texture at (x, y), bracketed: texture, x, y, [xscale, yscale],
// [colour, alpha].
void draw_texture(const VarArgs& args);

}  // namespace CppProject
