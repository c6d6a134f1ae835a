// The report of blocks that a world, structure or schematic names but the
// asset set lacks: collected while reading, written once when it ends.
#include "scripts/block/load/block_load.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QStringList>

namespace CppProject {

using namespace McKit;

namespace {

obj_builder* Builder() { return InstanceOf<obj_builder>(VarType(scenery_builder)); }

// The builder's list of names, made when it has none yet.
List* NameList(obj_builder& b) { return DsFindList(VarType(EnsureList(b.block_missing))); }

bool PlaceholdersOn(const VarType& v) { return v.type == VarType::TString || (v.IsNumeric() && v.ToReal() > 0); }

// Text from a world file as it may enter one log line: control characters
// escaped, at most `limit` characters.
QString Printable(const QString& text, int limit) {
    QString out;
    for (const QChar c : text) {
        if (out.size() >= limit) return out + QStringLiteral("...");
        if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else out += c;
    }
    return out;
}

// The log line names at most this many blocks, each at most NameLimit long.
constexpr int ListedLimit = 100;
constexpr int NameLimit = 100;
constexpr int WhereLimit = 200;

}  // namespace

void block_missing_start(const VarType& placeholders) {
    obj_builder* b = Builder();
    if (!b) return;
    NameList(*b)->Clear();
    b->block_missing_shown = placeholders;
}

bool block_missing_ignored(const VarType& name) {
    static const QStringList ignored = {QStringLiteral("air"),          QStringLiteral("cave_air"),
                                        QStringLiteral("void_air"),     QStringLiteral("structure_void"),
                                        QStringLiteral("moving_piston"), QStringLiteral("piston_head"),
                                        QStringLiteral("end_portal"),   QStringLiteral("end_gateway")};
    return ignored.contains(WithoutMinecraft(Text(name)));
}

bool block_missing_add(const VarType& name) {
    if (name.type != VarType::TString || Text(name).isEmpty() || block_missing_ignored(name)) return false;
    QString key = Text(name);
    if (!key.contains(QLatin1Char(':'))) key = QStringLiteral("minecraft:") + key;
    if (obj_builder* b = Builder()) {
        List* list = NameList(*b);
        const VarType k = VarType(Str(key));
        if (ds_list_find_index(b->block_missing, k) < 0) list->Append(k);
    }
    return true;
}

void block_missing_add_lines(const VarType& text) {
    if (text.type != VarType::TString || Text(text).isEmpty()) return;
    for (const QString& line : Text(text).split(QLatin1Char('\n'))) block_missing_add(VarType(Str(line)));
}

int64_t block_missing_block() {
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (!set) FatalError(QStringLiteral("block_missing_block: no Minecraft asset set is loaded"));
    const VarType b = MapGet(VarType(set->block_name_map), "test_block");
    return InstanceOf<obj_block>(b) ? b.ToInt() : -4;
}

double block_missing_state_id() {
    const int64_t b = block_missing_block();
    if (b == -4) return 0;
    ArrType vars;
    vars.Push(VarType("mode"));
    vars.Push(VarType("fail"));
    return block_get_state_id(VarType(b), VarType(vars));
}

int64_t block_missing_palette(const VarType& name) {
    obj_builder* b = Builder();
    if (!b) FatalError(QStringLiteral("block_missing_palette: the scenery builder does not exist"));
    if (!block_missing_add(name) || !PlaceholdersOn(b->block_missing_shown)) return -4;
    return block_missing_block();
}

int64_t block_missing_done(const VarType& where) {
    obj_builder* b = Builder();
    if (!b) FatalError(QStringLiteral("block_missing_done: the scenery builder does not exist"));
    List* list = NameList(*b);
    const int64_t count = list->Size();
    const bool shown = PlaceholdersOn(b->block_missing_shown);
    b->block_missing_shown = VarType(false);
    if (count == 0) return 0;

    QStringList full, brief;
    for (int64_t i = 0; i < count; ++i) {
        const QString name = Text(list->Get(i).value);
        if (i < ListedLimit) full << Printable(name, NameLimit);
        if (i < 4) brief << WithoutMinecraft(name);
    }
    if (count > ListedLimit) full << QStringLiteral("... (%1 more)").arg(count - ListedLimit);
    QString shortList = brief.join(QStringLiteral(", "));
    if (count > 4) shortList += QStringLiteral(", ...");

    Log({VarType(Str(QStringLiteral("Unknown blocks in ") + Printable(Text(where), WhereLimit))), VarType(count),
         VarType(shown ? "shown as placeholders" : "left out"), VarType(Str(full.join(QStringLiteral(", "))))});
    if (AppInstance) {
        const VarType text = CallScriptNamed(
            "text_get",
            {VarType(shown ? "alertmissingblocksshown" : "alertmissingblocks"), VarType(Str(QString::number(count))),
             VarType(Str(shortList))},
            "block_missing_done");
        CallScriptNamedOn("toast_new", AppInstance->id, {VarType(int64_t(2)), text}, "block_missing_done");
    }
    list->Clear();
    return count;
}

ZB_SCRIPT(block_missing_start);
ZB_SCRIPT(block_missing_ignored);
ZB_SCRIPT(block_missing_add);
ZB_SCRIPT(block_missing_add_lines);
ZB_SCRIPT(block_missing_block);
ZB_SCRIPT(block_missing_state_id);
ZB_SCRIPT(block_missing_palette);
ZB_SCRIPT(block_missing_done);

}  // namespace CppProject
