// The screens' shared drawing calls.
#include "scripts/app/screens/screen_kit.h"

#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/draw/ui_draw.h"

#include <vector>

namespace CppProject {

void ScreenLabel(const VarType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha,
                 int64_t font, double lineHeight, double wrap) {
    std::vector<VarType> args{text,           VarType(x),     VarType(y),    VarType(halign), VarType(valign),
                              VarType(colour), VarType(alpha), VarType(font)};
    if (wrap > 0) {
        args.push_back(VarType(lineHeight));
        args.push_back(VarType(wrap));
    }
    draw_label(VarArgs(args.data(), args.data() + args.size()));
}

int64_t ScreenSprite(const char* name) { return Asset::IndexByName(QString::fromLatin1(name)); }

VarType ScreenCall(const char* name, std::initializer_list<VarType> args) {
    return RunScript(name, args, "CppProject::screens");
}

VarType TextIdValue(const char* id) { return VarType(StringType::FromQString(QString::fromLatin1(id))); }

}  // namespace CppProject
