// The asset set-up flow behind the set-up screen: opening it, the
// preselection, the dialogs, starting and polling a build, and the finish
// that makes the new set the chosen one and loads it; with the start-up's
// decision, the settings' text about the loaded set and the toast after
// loading.
#include "scripts/minecraft/setup/setup.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/app/window_builtins.h"
#include "scripts/app/screens/screens.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/versions/mc_version.h"
#include "scripts/ui/toast/toast.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <algorithm>
#include <vector>

namespace CppProject {

bool assets_missing_toast_shown = false;

using namespace McKit;

namespace {

const char* const NoneVersion = "none";

QString SelfTest() { return QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_PHYSICS_TEST")); }

// The text of an id with its %1, %2 filled.
VarType Say(const char* id, std::initializer_list<VarType> values = {}) {
    std::vector<VarType> args{VarType(id)};
    args.insert(args.end(), values);
    return text_get(VarArgs(args.data(), args.data() + args.size()));
}

VarType Call(const char* script, std::initializer_list<VarType> args, const char* caller) {
    return CallScriptNamed(script, args, caller);
}

const ArrType& Installs() {
    static const ArrType none;
    return mcSetup.installs.type == VarType::TArray ? *mcSetup.installs.Arr() : none;
}

QString InstallField(const VarType& row, int64_t position) { return Text(row.Value(position)); }

// A missing-files array of a catalogue record (position 6).
ArrType Missing(const ArrType& set) {
    const VarType m = set.Get(6);
    return m.type == VarType::TArray ? *m.Arr() : ArrType();
}

// The "none" set that comes with the program (not one built from a recipe):
// choosing it needs no build.
bool ShippedNoneSet() {
    const ArrType set = minecraft_assets_find(VarType(NoneVersion));
    return set.length > 0 && Text(set.Get(4)) == QLatin1String(NoneVersion) &&
           !Text(set.Get(3)).startsWith(QLatin1String("built_"));
}

// The scrollbar's create event comes from its owner's row; a row not built
// yet leaves the slot empty and the construction fails loudly, naming it.
void BindScrollbarEvent() {
    if (!ObjectEvents::IsBound(QStringLiteral("scrollbar_event_create")))
        ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"),
                           ScriptNamed("scrollbar_event_create", "minecraft_assets_setup").callable);
}

void SelfTestFailed(const QString& what) {
    Log({VarType("Physics test"), VarType("FAILED"), VarType(Str(what))});
    game_end();
}

}  // namespace

bool mc_assets_startup_setup(bool asked, int64_t found) {
    if (found == 0) return true;
    if (!asked) return false;
    const QString test = SelfTest();
    return test.isEmpty() || test == QLatin1String("mcsetup");
}

void minecraft_assets_setup(const VarType& version) {
    app& a = App("minecraft_assets_setup");
    mcSetup.installs = VarType(mc_installs_find(StringType()));
    mcSetup.selected = minecraft_assets_setup_pick(version);
    mcSetup.state = StringType();
    mcSetup.message = VarType(StringType());
    mcSetup.buildVersion = VarType(StringType());
    // Each opening has a scrollbar of its own; the one of an earlier opening goes.
    if (auto* old = InstanceOf<obj_scrollbar>(VarType(mcSetup.scrollbar))) Object::Destroy(old);
    BindScrollbarEvent();
    mcSetup.scrollbar = (new obj_scrollbar())->id;

    a.current_screen = StringType::FromCStr("mc_setup");
    window_set_min_width(600);
    window_set_min_height(500);
    window_set_caption(StringType::FromCStr("Tav Razezud"));
    Log({VarType("Minecraft assets setup"), VarType(Installs().length), VarType("installed versions found")});

    if (SelfTest() == QLatin1String("mcsetup")) {
        minecraft_assets_setup_build(VarType(Installs().length > 0 ? mcSetup.selected : int64_t(-1)));
        if (a.current_screen.EqualCStr("mc_setup") && !mcSetup.state.EqualCStr("build"))
            SelfTestFailed(QStringLiteral("mc assets setup: the build didn't start: ") + Text(mcSetup.message));
    }
}

int64_t minecraft_assets_setup_pick(const VarType& version) {
    const ArrType& installs = Installs();
    if (installs.length == 0) return -1;
    for (int64_t i = 0; i < installs.length; ++i)
        if (installs.Get(i).Value(0) == version) return i;
    const QString newest = minecraft_assets_recipe_newest().ToQString();
    if (!newest.isEmpty())
        for (int64_t i = 0; i < installs.length; ++i)
            if (mc_version_order(InstallField(installs.Get(i), 0), newest) <= 0) return i;
    return 0;
}

StringType minecraft_assets_setup_others(const VarType& jar) {
    QString others;
    const ArrType& installs = Installs();
    for (int64_t i = 0; i < installs.length; ++i) {
        const VarType path = installs.Get(i).Value(1);
        if (!(path == jar)) others += Text(path) + QLatin1Char('\n');
    }
    return Str(others);
}

void minecraft_assets_setup_build(const VarType& indexValue) {
    const char* const caller = "minecraft_assets_setup_build";
    const ArrType& installs = Installs();
    const int64_t index = indexValue.IsNumeric() ? indexValue.ToInt() : -1;
    const bool withGame = index >= 0 && index < installs.length;
    const VarType version = withGame ? installs.Get(index).Value(0) : VarType(NoneVersion);
    const VarType jar = withGame ? installs.Get(index).Value(1) : VarType(StringType());

    // The set without Minecraft content comes with the program: nothing to build.
    if (!withGame && ShippedNoneSet()) {
        Log({VarType("Minecraft assets already built"), version});
        minecraft_assets_setup_done(version);
        return;
    }

    const StringType recipe = withGame ? minecraft_assets_recipe(version)
                                       : minecraft_assets_recipe(VarType(minecraft_assets_recipe_newest()));
    if (recipe.ToQString().isEmpty()) {
        mcSetup.message = Say("mcsetupnorecipe");
        return;
    }
    Log({VarType("Minecraft assets build"), version, jar, VarType(recipe)});
    mcSetup.buildVersion = version;
    mcSetup.message = VarType(StringType());

    const VarType result = Call("mc_assets_build_start",
                                {jar, VarType(recipe), VarType(mc_assets_user_dir()), version,
                                 VarType(minecraft_assets_setup_others(jar)), VarType(false)},
                                caller);
    const QString reason = Text(result);
    if (reason == QLatin1String("cached")) {
        Log({VarType("Minecraft assets already built"), version});
        minecraft_assets_setup_done(version);
    } else if (reason.isEmpty()) {
        mcSetup.state = StringType::FromCStr("build");
    } else {
        Log({VarType("Minecraft assets build not started"), result});
        mcSetup.message = Say("mcsetupfailed", {result});
    }
}

void minecraft_assets_setup_pick_file(const VarType& folder) {
    const char* const caller = "minecraft_assets_setup_pick_file";
    QString path;
    if (folder.ToBool()) {
        path = mc_dialog_folder(Say("mcsetuppickfoldercaption").ToStr()).ToQString();
    } else {
        const VarType filter(Str(Text(Say("mcsetupjarfilter")) + QStringLiteral(" (*.jar)|*.jar")));
        path = Text(Call("file_dialog_open",
                         {filter, VarType(StringType()), VarType(StringType()), Say("mcsetuppickjarcaption")}, caller));
    }
    if (path.isEmpty()) return;

    const ArrType found = mc_installs_find(Str(path));
    if (found.length == 0) {
        mcSetup.message = Say("mcsetupnothingfound", {VarType(Str(QFileInfo(path).fileName()))});
        return;
    }
    ArrType list = found;
    const ArrType& old = Installs();
    for (int64_t i = 0; i < old.length; ++i) {
        const VarType jar = old.Get(i).Value(1);
        bool again = false;
        for (int64_t k = 0; k < found.length && !again; ++k) again = found.Get(k).Value(1) == jar;
        if (!again) list.Push(old.Get(i));
    }
    mcSetup.installs = VarType(std::move(list));
    mcSetup.selected = 0;
    mcSetup.message = VarType(StringType());
}

void minecraft_assets_setup_step() {
    if (!mcSetup.state.EqualCStr("build")) return;
    const VarType status = Call("mc_assets_build_status", {}, "minecraft_assets_setup_step");
    const QString state = Text(status.Value(0));
    const VarType message = status.Value(2);
    if (state == QLatin1String("done")) {
        mcSetup.state = StringType();
        minecraft_assets_setup_done(mcSetup.buildVersion);
    } else if (state == QLatin1String("failed")) {
        mcSetup.state = StringType();
        mcSetup.message = Say("mcsetupfailed", {message});
        Log({VarType("Minecraft assets build failed"), message});
        if (SelfTest() == QLatin1String("mcsetup")) SelfTestFailed(QStringLiteral("mc assets setup build: ") + Text(message));
    } else if (state == QLatin1String("cancelled")) {
        mcSetup.state = StringType();
        mcSetup.message = Say("mcsetupcancelled");
    }
}

void minecraft_assets_setup_done(const VarType& version) {
    app& a = App("minecraft_assets_setup_done");
    a.setting_minecraft_assets_version = version;
    a.setting_minecraft_assets_setup = false;
    const ArrType set = minecraft_assets_find(version);
    if (set.length > 0)
        Log({VarType("Minecraft assets built"), version, VarType("files missing"), VarType(Missing(set).length)});
    a.tip_show = false;
    a.current_screen = StringType();
    if (!minecraft_assets_load_startup(ScriptScope(&a, NoInstance))) {
        Call("error", {VarType("errorloadassets")}, "minecraft_assets_setup_done");
        game_end();
    }
}

StringType minecraft_assets_info() {
    if (assets_current_set.type != VarType::TArray || assets_current_set.Arr()->length == 0) return StringType();
    const ArrType& set = *assets_current_set.Arr();
    const QString kind = Text(set.Get(4));
    if (kind == QLatin1String(NoneVersion)) return Say("settingsminecraftassetsnone").ToStr();
    if (kind == QLatin1String("bundled")) return Say("settingsminecraftassetsbundled", {set.Get(0)}).ToStr();
    QString text = Text(Say("settingsminecraftassetsbuilt", {set.Get(0), VarType(Str(QFileInfo(Text(set.Get(5))).fileName()))}));
    const int64_t missing = Missing(set).length;
    if (missing > 0) text += QLatin1Char(' ') + Text(Say("settingsminecraftassetsmissing", {VarType(missing)}));
    return Str(text);
}

void minecraft_assets_missing_toast() {
    const app& a = App("minecraft_assets_missing_toast");
    if (a.encoder_mode.ToBool()) return;
    if (assets_current_set.type != VarType::TArray || assets_current_set.Arr()->length == 0) return;
    const ArrType& set = *assets_current_set.Arr();
    const ArrType missing = Missing(set);
    if (missing.length > 0) {
        QString names;
        for (int64_t i = 0; i < std::min<int64_t>(missing.length, 40); ++i) names += QLatin1Char(' ') + Text(missing.Get(i));
        Log({VarType("Minecraft assets missing"), VarType(missing.length), VarType(Str(names))});
    }
    if (Text(set.Get(4)) == QLatin1String(NoneVersion)) {
        toast_new(VarType(int64_t(2)), Say("mcsetupnoassets"));
    } else if (missing.length > 0) {
        toast_new(VarType(int64_t(2)), Say("mcsetupfilesmissing", {VarType(missing.length), set.Get(0)}));
    } else {
        return;
    }
    assets_missing_toast_shown = true;
}

ZB_SCRIPT(mc_assets_startup_setup);
ZB_SCRIPT(minecraft_assets_setup);
ZB_SCRIPT(minecraft_assets_setup_pick);
ZB_SCRIPT(minecraft_assets_setup_others);
ZB_SCRIPT(minecraft_assets_setup_build);
ZB_SCRIPT(minecraft_assets_setup_pick_file);
ZB_SCRIPT(minecraft_assets_setup_step);
ZB_SCRIPT(minecraft_assets_setup_done);
ZB_SCRIPT(minecraft_assets_info);
ZB_SCRIPT(minecraft_assets_missing_toast);

}  // namespace CppProject
