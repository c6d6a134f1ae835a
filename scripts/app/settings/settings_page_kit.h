// The row helpers the settings pages share: each lays out one row at the tab
// layout cursor, draws its control through the interface's control scripts
// and moves the cursor on. A control never writes a setting itself; it calls
// the setting's action script with the new value.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_type.h"

#include <initializer_list>

namespace CppProject::SettingsPage {

// Fixed asset-table index of the icon sprite sheet.
constexpr int64_t SprIcons = 108;

// Calls an interface script (control, row helper) by name on `app`.
VarType Ui(const char* name, std::initializer_list<VarType> args);
// The script value a control calls back: the script's asset index.
VarType ScriptRef(const char* name);
VarType Text(const char* id);

// A muted heading `gap` below the previous row, then 8 units of space.
void Heading(app& a, const char* textId, double gap);
// A switch row; `spacing` adds 8 units after it.
void SwitchRow(app& a, const char* textId, const VarType& value, const char* action, const char* tip,
               bool spacing = false);
// A dragger row with a 74 units wide value field.
void DraggerRow(app& a, const char* textId, double value, double multiplier, double min, double max, double def,
                double snap, int64_t textbox, const char* action, bool spacing = false);
// A meter row showing a fraction as a whole percentage (0 to 100).
void PercentMeterRow(app& a, const char* name, const VarType& fraction, double def, int64_t textbox,
                     const char* action);
// A collapsible section's header with its switch; true when its contents
// show (switch on and section open).
bool CollapsibleSwitch(app& a, const char* key, const VarType& value, const char* action, const char* textId);
// An information note: an icon tinted with label colour `colour` and the
// text wrapped beside it.
void Note(app& a, const VarType& text, int64_t colour);
// The category object of the settings tab ("program", "interface",
// "controls"); null before the tab is made.
obj_category* SettingsCategory(const app& a, int which);

}  // namespace CppProject::SettingsPage
