// Loading a model file of 200 parts and 2,000 block shapes (a quarter of the
// parts bending, every shape built into its load-time vertex buffer), then
// destroying it with its tree.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/core/object.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/log/log.h"
#include "runtime/graphics/graphics_handler.h"
#include "scripts/model/file/model_file.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace CppProject
