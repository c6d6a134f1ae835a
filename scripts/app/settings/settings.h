// The settings area: every user setting's default and the settings file
// ("settings.zbdata" in the data folder) that keeps them between runs, the
// keybinds with their key names, the colour themes and accents, and the
// interface scale. The settings actions are declared in settings_actions.h.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

class obj_keybind;
class obj_theme;

// ---- Program-wide state -----------------------------------------------------
constexpr int64_t SettingsFormat = 29;          // the format the writer writes
constexpr const char* AssetsVersionDefault = "26.3";
constexpr int64_t KeybindSlots = 103;

extern VarType keybinds;       // array: slot -> keybind instance id
extern VarType keybind_edit;   // the combination the controls tab captures
extern VarType load_format;    // "format" of the settings file being read
extern int64_t theme_light, theme_dark, theme_darker;

// Interface colours of the theme that ui_draw.h has no global for (the
// others are the color_ and alpha_ globals there), and the fixed colours of
// controls drawn over the 3D view.
extern int64_t ui_background_sunken, ui_background_spare_1, ui_background_spare_2;
extern int64_t ui_error, ui_warning, ui_success, ui_axis_x, ui_axis_y, ui_axis_z;
extern int64_t ui_control_color_1, ui_control_color_2, ui_control_color_3, ui_control_color_4;
extern double ui_alpha_shade;
extern int64_t gizmo_axis_x, gizmo_axis_y, gizmo_axis_z, gizmo_color_2, gizmo_color_3, gizmo_color_4,
    gizmo_scale_all;

// ---- Start-up and the settings file ----------------------------------------
// Every setting to its default, then the settings file over them, then the
// interface scale, the language list and the theme colours.
void settings_startup();
// The asset version to use for a stored version and the default it was
// stored under: the current default when the stored one is empty or was the
// default of an older program.
VarType settings_assets_version(const VarType& version, const VarType& versionDefault);
// Writes the whole settings file from the current state (atomically).
void settings_save();
// Reads the settings file over the current values; tolerant of anything.
void settings_load();
// A non-empty text, else the default.
VarType settings_load_location(const VarType& value, const VarType& fallback);
// The "viewport" object of the settings file.
void settings_load_viewport(int64_t map);
// The settings file's path: the data folder + "settings.zbdata".
QString SettingsPath();

// ---- Keybinds ---------------------------------------------------------------
void app_startup_keybinds();
// [key, control, shift, alt]; a text key becomes its first character's code.
ArrType keybind_new(const VarType& key, const VarType& control, const VarType& shift, const VarType& alt);
int64_t keybind_register(const VarType& name, int64_t index, const VarType& value, const VarType& cameraControl,
                         const VarType& context);
bool keybind_is_none(const VarType& value);
// "keyboard_check", "keyboard_check_pressed" or "keyboard_check_released".
bool keybind_check(int64_t keybind, const VarType& checkName);
void keybinds_update_match();
void keybind_set(int64_t index, const VarType& value);
void keybind_restore(int64_t index, const VarType& skipSave);
void keybinds_reset_default();
void action_keybind_clear(int64_t index);
void action_restore_controls();
// The keybind of a slot, or null.
obj_keybind* KeybindAt(int64_t slot);
// The display text of a keybind value: the modifiers' names (Shift, Control,
// Alt in that order) joined by " + " before the key's name.
StringType text_control_name(const VarType& value);

// ---- Themes -------------------------------------------------------------------
void app_startup_themes();
// Copies the chosen theme and accent into the interface colours.
void interface_update_instant();
// The accent's light, dark, hover and selection copies from the accent.
void interface_update_accent();
obj_theme* ThemeOf(int64_t id);

// ---- Interface scale ----------------------------------------------------------
// The scale the screen's DPI asks for (whole part of DPI / 96 + 0.01), never
// below 1: a screen of 95 DPI or less, common on X11, would otherwise ask for
// a scale of 0. Every default and automatic scale of the settings is this.
double InterfaceScaleDefault();
double InterfaceScaleForDpi(double dpi);
ArrType interface_scale_steps();
double interface_scale_auto_get();
StringType interface_scale_text(const VarType& scale);

}  // namespace CppProject
