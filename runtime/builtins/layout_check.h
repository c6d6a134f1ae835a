// The interface layout check: while a bracket of ui_layout_begin and
// ui_layout_end is open, every drawn line of text and every cut text is
// recorded; the end turns the records into findings (cut, clip, overflow,
// overlap) appended to a report file.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

struct LayoutRect {
    double left = 0, top = 0, width = 0, height = 0;
    double Right() const { return left + width; }
    double Lower() const { return top + height; }
};

// One drawn line of interface text.
struct LayoutTextRecord {
    QString text;
    LayoutRect rect;
    int64_t target = 0;  // identity of the render target drawn into
    LayoutRect panel;    // the panel box in force
    bool clipped = false;
    LayoutRect clip;
};

// The panel box of a record is the program state object's content box
// (content_x, content_y, content_width, content_height; members that are not
// numbers count as 0). The interface texts install the map source: the ids
// of the current-language and English maps. The setter gives the previous
// source.
using LayoutLanguageSource = void (*)(int64_t& currentMap, int64_t& englishMap);
LayoutLanguageSource SetLayoutLanguageSource(LayoutLanguageSource source);

namespace LayoutDetail {
extern bool recording;
}
inline bool LayoutRecording() { return LayoutDetail::recording; }

// The drawing built-ins report every line drawn (interface units).
void layout_record_text(double x, double y, double w, double h, const QString& text);
// The wrapping and limiting built-ins report a text they had to cut.
void layout_record_cut(const QString& text, double needed, double available);
// The trimmed text is one of the texts of the language maps.
bool layout_is_known_text(const QString& text);
// The report label: line breaks and tabs as spaces, "|" as "/", trimmed,
// at most 80 characters (77 and "...").
QString layout_label(const QString& text);

void ui_layout_begin();
// Ends recording and appends the findings, sorted, to the file; their count.
double ui_layout_end(StringType prefix, StringType path);

// The records of the last bracket (diagnostics and tests).
const QVector<LayoutTextRecord>& LayoutRecords();

}  // namespace CppProject
