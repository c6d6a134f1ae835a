// The model file tests' fixture.
#include "tests/scripts/model_files/model_fixture.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/object.h"
#include "runtime/graphics/vertex_buffer.h"
#include "scripts/model/file/model_file.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <QFile>

namespace CppProject::Testing {

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

constexpr int64_t ModelTypes[] = {obj_model::TypeNumber, obj_model_state::TypeNumber, obj_model_file::TypeNumber,
                                  obj_model_part::TypeNumber, obj_model_shape::TypeNumber};

}  // namespace

void ModelTest::SetUp() {
    GlTest::SetUp();
    CreateAssetTable();
    const TypeInfo* info = FindTypeInfo(app::TypeNumber);
    if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
    if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
    state = new app();
    state->project_bend_style = VarType("realistic");
    vertex_format_startup();
    ASSERT_TRUE(dir.isValid());
    log = std::make_unique<LogCapture>();
}

void ModelTest::TearDown() {
    if (HasFailure())
        for (const QString& line : log->Lines()) ADD_FAILURE() << "log: " << line.toStdString();
    for (int64_t type : ModelTypes)
        for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false)))
            if (auto* o = static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object, type)); o && o->IsLive())
                Object::Destroy(o);
    Object::Destroy(state);
    Object::FreeDestroyed();
    log.reset();
    GlTest::TearDown();
}

QString ModelTest::Write(const QString& name, const QByteArray& text) {
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

int64_t ModelTest::Load(const QByteArray& json, const QString& name) {
    return model_file_load(VarType(StringType::FromQString(Write(name, json))), VarType(int64_t(-4)));
}

obj_model_part* ModelTest::Part(const char* name) {
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_model_part::TypeNumber, false)))
        if (auto* p = static_cast<obj_model_part*>(Asset::FindOfKind(id, AssetKind::Object, obj_model_part::TypeNumber));
            p && p->IsLive() && p->name.ToStr().ToQString() == QLatin1String(name))
            return p;
    return nullptr;
}

int64_t ModelTest::LiveOf(int64_t type) const {
    int64_t n = 0;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false)))
        if (auto* o = static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object, type)); o && o->IsLive()) ++n;
    return n;
}

int64_t ModelTest::Logged(const QString& text) const {
    int64_t n = 0;
    for (const QString& line : log->Lines()) n += line.contains(text);
    return n;
}

std::vector<Vertex> ModelTest::Vertices(const VarType& buffer) {
    std::vector<Vertex> out;
    auto* b = static_cast<VertexBuffer*>(Asset::FindOfKind(buffer.ToInt(), AssetKind::VertexBuffer));
    if (!b || !b->completed) return out;
    for (Mesh<Vertex>* m : b->meshes) {
        EXPECT_TRUE(m->ReadBack());
        for (int64_t i = 0; i < m->indexCount; i++) out.push_back(m->vertices.data[m->indices.data[i]]);
    }
    return out;
}

}  // namespace CppProject::Testing
