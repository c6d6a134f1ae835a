// Recording of drawn and cut interface texts and the findings of the
// interface layout check.
#include "runtime/builtins/layout_check.h"

#include "generated/project/objects/object_types.h"

#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/graphics_handler.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QVector>
#include <cmath>
#include <memory>

namespace CppProject {

namespace LayoutDetail {
bool recording = false;
}

namespace {

struct LayoutState {
    QVector<LayoutTextRecord> records;
    QSet<QString> seen;
    QMap<QString, QString> cutNotes;
    QSet<QString> knownTexts;
    bool knownBuilt = false;
    int64_t knownMapId = 0;
    int64_t knownMapSize = -1;
};

std::unique_ptr<LayoutState> state;
LayoutLanguageSource languageSource = nullptr;

// Halves away from zero, as the report writes every number.
int64_t Round(double x) { return int64_t(std::llround(x)); }
QString Num(double x) { return QString::number(Round(x)); }

double MemberNumber(const VarType* v) {
    if (!v || !(v->type == VarType::TReal || v->type == VarType::TInteger)) return 0;
    return v->ToReal();
}

// The area the interface is being laid out in: the program state object's
// content box.
LayoutRect CurrentPanel() {
    LayoutRect box;
    if (!AppInstance) return box;
    box.left = MemberNumber(&AppInstance->content_x);
    box.top = MemberNumber(&AppInstance->content_y);
    box.width = MemberNumber(&AppInstance->content_width);
    box.height = MemberNumber(&AppInstance->content_height);
    return box;
}

Map* MapOf(int64_t id) { return static_cast<Map*>(Asset::Find(id, AssetKey(AssetKind::Map))); }

void AddMapTexts(Map* map, QSet<QString>& into) {
    if (!map) return;
    for (VarType key = map->FindFirst(); key.type != VarType::TUndefined; key = map->FindNext(key)) {
        const VarType value = map->Find(key);
        if (value.type == VarType::TString) into.insert(value.Str()->ToQString().trimmed());
    }
}

void RefreshKnownTexts(LayoutState& s) {
    int64_t current = 0, english = 0;
    if (languageSource) languageSource(current, english);
    Map* currentMap = MapOf(current);
    const int64_t size = currentMap ? currentMap->Size() : -1;
    if (s.knownBuilt && current == s.knownMapId && size == s.knownMapSize) return;
    s.knownTexts.clear();
    AddMapTexts(currentMap, s.knownTexts);
    AddMapTexts(MapOf(english), s.knownTexts);
    s.knownBuilt = true;
    s.knownMapId = current;
    s.knownMapSize = size;
}

// a lies vertically inside the box within 1 unit.
bool VerticallyInside(const LayoutRect& a, const LayoutRect& box) {
    return a.top >= box.top - 1 && a.Lower() <= box.Lower() + 1;
}

// a is vertically inside, overlaps horizontally and sticks out sideways by
// more than 1 unit.
bool SticksOut(const LayoutRect& a, const LayoutRect& box) {
    return VerticallyInside(a, box) && a.Right() > box.left && a.left < box.Right() &&
           (box.left - 1 > a.left || a.Right() > box.Right() + 1);
}

bool NearlyEqual(double p, double q) { return std::fabs(p - q) * 1e12 <= std::min(std::fabs(p), std::fabs(q)); }

bool SamePanel(const LayoutRect& a, const LayoutRect& b) {
    return NearlyEqual(a.left, b.left) && NearlyEqual(a.top, b.top) && NearlyEqual(a.width, b.width) &&
           NearlyEqual(a.height, b.height);
}

}  // namespace

LayoutLanguageSource SetLayoutLanguageSource(LayoutLanguageSource source) {
    const LayoutLanguageSource previous = languageSource;
    languageSource = source;
    return previous;
}

QString layout_label(const QString& text) {
    QString label = text;
    label.replace('\n', ' ').replace('\r', ' ').replace('\t', ' ').replace('|', '/');
    label = label.trimmed();
    if (label.size() > 80) label = label.left(77) + "...";
    return label;
}

bool layout_is_known_text(const QString& text) {
    return state && state->knownBuilt && state->knownTexts.contains(text.trimmed());
}

void layout_record_text(double x, double y, double w, double h, const QString& text) {
    if (!LayoutDetail::recording || !(w > 0) || !(h > 0) || text.trimmed().isEmpty()) return;
    LayoutTextRecord record;
    record.target = graphicsHandler ? int64_t(reinterpret_cast<intptr_t>(graphicsHandler->currentTarget)) : 0;
    const QString key = text + QChar(0) + QString::number(Round(x)) + ',' + QString::number(Round(y)) + ',' +
                        QString::number(record.target);
    if (state->seen.contains(key)) return;
    state->seen.insert(key);
    record.text = text;
    record.rect = {x, y, w, h};
    record.panel = CurrentPanel();
    if (graphicsHandler && graphicsHandler->clipActive) {
        const QRect& c = graphicsHandler->clipRect;
        record.clipped = true;
        record.clip = {double(c.x()), double(c.y()), double(c.width()), double(c.height())};
    }
    state->records.append(record);
}

void layout_record_cut(const QString& text, double needed, double available) {
    if (!LayoutDetail::recording || !(available > 0) || !layout_is_known_text(text)) return;
    state->cutNotes[layout_label(text)] = "needs " + Num(needed) + ", has " + Num(available);
}

void ui_layout_begin() {
    if (!state) state = std::make_unique<LayoutState>();
    state->records.clear();
    state->seen.clear();
    state->cutNotes.clear();
    RefreshKnownTexts(*state);
    LayoutDetail::recording = true;
}

double ui_layout_end(StringType prefix, StringType path) {
    LayoutDetail::recording = false;
    if (!state) return 0;
    const LayoutState& s = *state;
    // QMap orders its QString keys by UTF-16 code units.
    QMap<QString, QString> findings;
    const QString p = prefix.ToQString() + " | ";
    for (auto it = s.cutNotes.cbegin(); it != s.cutNotes.cend(); ++it) findings[p + "cut | " + it.key()] = it.value();

    for (const LayoutTextRecord& r : s.records) {
        if (!layout_is_known_text(r.text)) continue;
        const LayoutRect& a = r.rect;
        const QString label = layout_label(r.text);
        if (r.clipped && r.clip.width > 0 && SticksOut(a, r.clip)) {
            findings[p + "clip | " + label] =
                "x " + Num(a.left) + " w " + Num(a.width) + ", clip x " + Num(r.clip.left) + " w " + Num(r.clip.width);
        } else if (r.panel.width > 0 && SticksOut(a, r.panel)) {
            findings[p + "overflow | " + label] = "x " + Num(a.left) + " w " + Num(a.width) + ", panel x " +
                                                  Num(r.panel.left) + " w " + Num(r.panel.width);
        }
    }

    const int64_t count = s.records.size();
    for (int64_t i = 0; i < count; ++i) {
        const LayoutTextRecord& ri = s.records[i];
        if (!(ri.panel.width > 0) || !VerticallyInside(ri.rect, ri.panel)) continue;
        const bool iKnown = layout_is_known_text(ri.text);
        for (int64_t j = i + 1; j < count; ++j) {
            const LayoutTextRecord& rj = s.records[j];
            if (rj.target != ri.target || !SamePanel(ri.panel, rj.panel) || !VerticallyInside(rj.rect, rj.panel) ||
                rj.text == ri.text || !(iKnown || layout_is_known_text(rj.text)))
                continue;
            const double w = std::min(ri.rect.Right(), rj.rect.Right()) - std::max(ri.rect.left, rj.rect.left);
            const double h = std::min(ri.rect.Lower(), rj.rect.Lower()) - std::max(ri.rect.top, rj.rect.top);
            if (!(w > 2) || !(h > std::max(std::min(ri.rect.height, rj.rect.height) / 3, 2.0))) continue;
            QString a = layout_label(ri.text), b = layout_label(rj.text);
            if (b < a) std::swap(a, b);
            findings[p + "overlap | " + a + " | " + b] = "overlap " + Num(w) + " x " + Num(h);
        }
    }

    if (findings.isEmpty()) return 0;
    QFile file(path.ToQString());
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        QByteArray out;
        for (auto it = findings.cbegin(); it != findings.cend(); ++it)
            out += (it.key() + '\t' + it.value() + '\n').toUtf8();
        file.write(out);
    }
    return double(findings.size());
}

const QVector<LayoutTextRecord>& LayoutRecords() {
    static const QVector<LayoutTextRecord> none;
    return state ? state->records : none;
}

ZB_SCRIPT(ui_layout_begin);
ZB_SCRIPT(ui_layout_end);

}  // namespace CppProject
