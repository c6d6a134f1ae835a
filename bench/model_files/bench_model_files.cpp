// Loading a model file of 200 parts and 2,000 block shapes (a quarter of the
// parts bending, every shape built into its load-time vertex buffer), then
// destroying it with its tree; and the per-frame shape buffer maps of a
// 40-part character in the realistic bend style, full and low detail.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/core/object.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/log/log.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "scripts/math/math.h"
#include "scripts/model/file/model_file.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <vector>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

struct Context {
    QTemporaryDir dir;
    QString path;

    Context() {
        static int argc = 1;
        static char name[] = "bench_model_files";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        (new GraphicsApiHandler())->Init(false);
        CreateAssetTable();
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent)
            ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        new app();
        vertex_format_startup();
        QByteArray parts;
        for (int p = 0; p < 200; ++p) {
            QByteArray shapes;
            for (int s = 0; s < 10; ++s)
                shapes += QByteArray(s ? "," : "") + R"({"type": "block", "from": [-2, 0, -2], "to": [2, )" +
                          QByteArray::number(4 + s) + R"(, 2], "uv": [)" + QByteArray::number(s * 4) + R"(, 16]})";
            const QByteArray bend = p % 4 == 0 ? R"("bend": {"offset": 4, "part": "upper", "axis": ["x", "z"]}, )" : "";
            parts += QByteArray(p ? "," : "") + R"({"name": "part)" + QByteArray::number(p) +
                     R"(", "position": [0, 2, 0], )" + bend + R"("shapes": [)" + shapes + "]}";
        }
        path = dir.path() + "/big.zbmodel";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"name": "big", "texture": "skin.png", "texture_size": [64, 64], "parts": [)" + parts + "]}");
    }
};

Context& Ctx() {
    static Context context;
    return context;
}

void BM_ModelFileLoad200Parts2000Shapes(benchmark::State& state) {
    Context& c = Ctx();
    const VarType path(StringType::FromQString(c.path));
    LogCapture log;
    for (auto _ : state) {
        const int64_t id = model_file_load(path, VarType(int64_t(-4)));
        if (id <= 0) {
            const QStringList lines = log.Lines();
            static std::string message;
            message = ("the model did not load: " + lines.join(" | ")).toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
        Object::Destroy(static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object, obj_model_file::TypeNumber)));
        Object::FreeDestroyed();
    }
}
BENCHMARK(BM_ModelFileLoad200Parts2000Shapes)->Unit(benchmark::kMillisecond);

// The bend reached at a fraction of a bend, as the shape builders ask for it
// (its own script belongs to the shape builders that come next): the first
// two angles eased, the third linear.
VarType GetBend(int64_t, int64_t, const VarArgs& args) {
    VecType bend;
    args[0].ToVec(bend);
    const double t = args[1].ToReal();
    const double e = ease(VarType("easeinoutquint"), VarType(t)).ToReal();
    return VarType(VecType(bend.v[0] * e, bend.v[1] * e, bend.v[2] * t));
}

// A character of 40 bending parts with two blocks each (a limb and its
// overlay), in the realistic bend style.
struct Character {
    int64_t file = -4;
    Character() {
        Context& c = Ctx();
        const_cast<Script&>(ScriptNamed("model_shape_get_bend", "bench")).callable =
            ScriptCallable{&GetBend, "model_shape_get_bend"};
        AppInstance->project_bend_style = VarType("realistic");
        QByteArray parts;
        for (int p = 0; p < 40; ++p)
            parts += QByteArray(p ? "," : "") + R"({"name": "limb)" + QByteArray::number(p) +
                     R"(", "position": [0, 12, 0], "bend": {"offset": -6, "part": "lower", "axis": ["x", "z"]},
                        "shapes": [{"type": "block", "from": [-2, -12, -2], "to": [2, 0, 2], "uv": [0, 16]},
                                   {"type": "block", "from": [-2, -12, -2], "to": [2, 0, 2], "uv": [0, 32],
                                    "inflate": 0.25}]})";
        const QString path = c.dir.path() + "/character.zbmodel";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"name": "c", "texture": "skin.png", "texture_size": [64, 64], "parts": [)" + parts + "]}");
        f.close();
        file = model_file_load(VarType(StringType::FromQString(path)), VarType(int64_t(-4)));
        if (auto* m = static_cast<obj_model_file*>(Asset::FindOfKind(file, AssetKind::Object, obj_model_file::TypeNumber)))
            for (int64_t i = 0; i < ds_list_size(m->part_list); ++i)
                parts_.push_back(ds_list_find_value(m->part_list, i).ToInt());
    }
    std::vector<int64_t> parts_;
};

Character& Char() {
    static Character character;
    return character;
}

// One frame: every part's map refilled in a bend that changes each frame;
// the buffers of the frame before are destroyed first, as their holder does.
void BM_CharacterShapeMapsFullDetail(benchmark::State& state) {
    Character& ch = Char();
    const int64_t map = ds_map_create();
    double angle = 10;
    for (auto _ : state) {
        for (int64_t part : ch.parts_) {
            model_part_fill_shape_vbuffer_map(VarType(part), VarType(map), VarType(int64_t(-4)),
                                              VecType(angle, angle * 0.5, 0));
        }
        for (VarType k = ds_map_find_first(map); k.type != VarType::TUndefined; k = ds_map_find_next(map, k))
            vbuffer_destroy(ds_map_find_value(map, k).ToInt());
        ds_map_clear(map);
        angle = angle > 80 ? 10 : angle + 1.3;
    }
    ds_map_destroy(map);
}
BENCHMARK(BM_CharacterShapeMapsFullDetail)->Unit(benchmark::kMillisecond);

// Low detail during playback: a bend that repeats is served from the cache.
void BM_CharacterShapeMapsLowDetail(benchmark::State& state) {
    Character& ch = Char();
    std::vector<int64_t> caches, maps;
    for (size_t i = 0; i < ch.parts_.size(); ++i) caches.push_back(ds_map_create()), maps.push_back(ds_map_create());
    double angle = 10;
    for (auto _ : state) {
        for (size_t i = 0; i < ch.parts_.size(); ++i)
            model_part_fill_shape_vbuffer_map_low(VarType(ch.parts_[i]), VarType(maps[i]), VarType(int64_t(-4)),
                                                  VecType(angle, angle * 0.5, 0), VarType(caches[i]));
        angle = angle > 40 ? 10 : angle + 1;
    }
    for (size_t i = 0; i < caches.size(); ++i) {
        for (VarType k = ds_map_find_first(caches[i]); k.type != VarType::TUndefined; k = ds_map_find_next(caches[i], k))
            vbuffer_destroy(ds_map_find_value(caches[i], k).ToInt());
        ds_map_destroy(caches[i]);
        ds_map_destroy(maps[i]);
    }
}
BENCHMARK(BM_CharacterShapeMapsLowDetail)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace CppProject
