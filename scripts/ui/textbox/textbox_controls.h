// What the text entry controls (input box, text field) share: flag tests,
// the micro-animation of a control, colours, labels and the Tab record.
#pragma once

#include "runtime/core/var_type.h"

#include <QString>

#include <cstdint>

namespace CppProject {

// The interface icons' sprite (its asset-table row).
constexpr int64_t SprIcons = 108;

// A flag argument: a number above 0, or any text.
bool FlagOn(const VarType& v);
// The eased amounts of the micro-animation made current by ControlMicroSet.
struct MicroAmounts {
    double hover, press, active, disabled;
};
// Makes the control's micro-animation current with the goals given and
// returns its amounts (which follow the goals of earlier frames).
MicroAmounts ControlMicroSet(const VarType& key, const VarType& script, bool hover, bool press, bool active,
                             bool disabled);
// The goals of the current micro-animation for the next frames.
void ControlMicroUpdate(bool hover, bool press, bool active, bool disabled);

void LabelAt(const QString& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha);
// The text cut to the width with "...".
QString Limit(const QString& text, double width);
double TextWidth(const QString& text);
void DrawIcon(int64_t frame, double x, double y, int64_t colour, double alpha);
// Appends [tbx, content_tab, y, content_y, content_height] to the Tab list.
void TabRecord(const VarType& tbx, double y);

}  // namespace CppProject
