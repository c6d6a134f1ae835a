// The text box's measuring, drawing, clock and clipboard in the running
// program: the font and draw built-ins, current_time and the system clipboard.
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/textbox/textbox.h"

#include <QHash>

#include <array>

namespace CppProject {

namespace {

class BuiltinServices final : public TextboxServices {
  public:
    // Character widths are kept per font: the wrap passes measure every
    // character of a long text on each edit.
    double CharWidth(QChar c) override {
        const int64_t font = draw_get_font();
        if (font != cachedFont) {
            cachedFont = font;
            ascii.fill(-1);
            other.clear();
        }
        const ushort u = c.unicode();
        if (u < ascii.size()) {
            double& w = ascii[u];
            if (w < 0) w = double(string_width(StringType::FromQString(QString(c))));
            return w;
        }
        auto it = other.find(u);
        if (it == other.end()) it = other.insert(u, double(string_width(StringType::FromQString(QString(c)))));
        return *it;
    }
    double LineHeight() override { return double(string_height(StringType::FromCStr(" "))); }
    double Begin() override {
        draw_set_halign(0);
        draw_set_valign(0);
        return draw_get_alpha();
    }
    void End(double alpha) override {
        draw_set_color(16777215);
        draw_set_alpha(alpha);
    }
    void Text(double x, double y, const QString& text, int64_t colour, double alpha) override {
        draw_set_color(colour);
        draw_set_alpha(alpha);
        draw_text(int64_t(x), int64_t(y), StringType::FromQString(text));
    }
    void Rect(double x1, double y1, double x2, double y2, int64_t colour, double alpha) override {
        draw_set_color(colour);
        draw_set_alpha(alpha);
        draw_rectangle(int64_t(x1), int64_t(y1), int64_t(x2), int64_t(y2), false);
    }
    void Line(double x1, double y1, double x2, double y2, int64_t colour, double alpha) override {
        // The line's own alpha factor is 1: draw_line_ext multiplies it by the draw alpha.
        draw_set_alpha(alpha);
        draw_line_ext(x1, y1, x2, y2, colour, 1);
    }
    int64_t Now() override { return current_time(); }
    QString ClipboardGet() override { return clipboard_get_text().ToQString(); }
    void ClipboardSet(const QString& text) override { clipboard_set_text(StringType::FromQString(text)); }

  private:
    int64_t cachedFont = -2;
    std::array<double, 128> ascii{};
    QHash<ushort, double> other;
};

BuiltinServices builtinServices;
TextboxServices* inUse = &builtinServices;

}  // namespace

TextboxServices& TextboxServicesInUse() { return *inUse; }
void SetTextboxServices(TextboxServices* services) { inUse = services ? services : &builtinServices; }

}  // namespace CppProject
