// Closing a list (priority order, filter, measuring, the first divider),
// keeping one row per plain value, and the lists built by name: fixed lists,
// lists that read the screen, the languages and the render presets, the
// state modes, and names that list nothing or are not built.
#include "tests/scripts/ui_lists/lists_fixture.h"

#include "scripts/ui/text/ui_text.h"

#include <QDir>
#include <QFile>

namespace CppProject {
extern int64_t tl_edit;
extern int64_t ptype_edit;
extern int64_t temp_edit;
}  // namespace CppProject

namespace CppProject::Testing {
namespace {

int64_t AddRow(std::vector<VarType> args) { return list_item_add(VarArgs(args.data(), args.data() + args.size())); }

class ListClosing : public ListsTest {
  protected:
    int64_t Closed(std::initializer_list<const char*> names) {
        list_init_start();
        for (const char* n : names) AddRow({VarType(n), VarType(n)});
        return Keep(list_init_end());
    }
};

TEST_F(ListClosing, PriorityTextMovesMatchingRowsToTheFront) {
    struct Case {
        const char* priority;
        const char* replace;
        std::vector<QString> order;
    };
    const Case cases[] = {
        {"brick", "", {"stone bricks", "stone", "oak planks"}},
        {"BRICK", "", {"stone bricks", "stone", "oak planks"}},
        {"glass", "", {"stone", "oak planks", "stone bricks"}},  // no row holds it: order kept
        {"", "", {"stone", "oak planks", "stone bricks"}},
    };
    for (const Case& c : cases) {
        a->list_priority = VarType(c.priority);
        a->list_priority_replace = VarType(c.replace);
        EXPECT_EQ(NamesOf(Closed({"stone", "oak planks", "stone bricks"})), c.order) << c.priority;
        EXPECT_EQ(list_edit, VarType(int64_t(-4)));
    }
    // "normal" in a name stands for the replacement once some name holds the
    // priority text itself.
    a->list_priority = VarType("oak");
    a->list_priority_replace = VarType("oak");
    EXPECT_EQ(NamesOf(Closed({"stone", "normal log", "oak planks"})),
              (std::vector<QString>{"normal log", "oak planks", "stone"}));
}

TEST_F(ListClosing, FilterDropsRowsWithoutTheTextInAnyCase) {
    a->list_filter = VarType("STONE");
    const int64_t l = Closed({"Stone", "oak planks", "mossy stone bricks"});
    EXPECT_EQ(NamesOf(l), (std::vector<QString>{"Stone", "mossy stone bricks"}));
    a->list_filter = VarType("nothing");
    const int64_t empty = Closed({"Stone", "oak"});
    EXPECT_TRUE(RowsOf(empty).empty());
    EXPECT_EQ(ListOf(empty).width.ToReal(), 0.0);
}

TEST_F(ListClosing, FirstRowLosesItsDividerOnly) {
    list_init_start();
    AddRow({VarType("a"), VarType(int64_t(1)), VarType(""), VarType(int64_t(-4)), VarType(int64_t(-4)),
            VarType(int64_t(-4)), VarType(int64_t(-4)), VarType(true)});
    AddRow({VarType("b"), VarType(int64_t(2)), VarType(""), VarType(int64_t(-4)), VarType(int64_t(-4)),
            VarType(int64_t(-4)), VarType(int64_t(-4)), VarType(true)});
    const auto rows = RowsOf(Keep(list_init_end()));
    EXPECT_FALSE(rows[0]->divider);
    EXPECT_TRUE(rows[1]->divider);
}

TEST_F(ListClosing, WidthAddsTheLeftAndRightParts) {
    list_init_start();
    const int64_t l = list_edit.ToInt();
    const int64_t row = AddRow({VarType("pick me"), VarType(int64_t(1))});
    auto& r = *RowsOf(l)[0];
    r.indent = 3.5;
    std::vector<VarType> button = {VarType(row), VarType("x"), VarType(int64_t(1)), VarType(false),
                                   VarType(int64_t(0)), VarType(int64_t(-4)), VarType("left")};
    list_item_add_action(VarArgs(button.data(), button.data() + button.size()));
    list_update_width(VarType(l));
    const double name = double(string_width_font(VarType("pick me"), -4));
    EXPECT_EQ(ListOf(l).width.ToReal(), 7 + 40 + name + 8) << "int(indent + 4), one button, the name, 8";
    EXPECT_EQ(ListOf(l).ticked, 0);

    r.ticked = VarType(true);
    list_update_width(VarType(l));
    EXPECT_EQ(ListOf(l).width.ToReal(), 7 + 40 + name + 8 + 28) << "a check takes 28 even without a hint";
    EXPECT_EQ(ListOf(l).ticked, 1);
    Keep(list_init_end());
}

TEST_F(ListClosing, ValueFilterKeepsOnePlainRowPerValue) {
    list_init_start();
    for (VarType v : {VarType(int64_t(3)), VarType(3.0), VarType(int64_t(-10)), VarType(int64_t(5))})
        AddRow({VarType("v"), v});
    AddRow({VarType("scripted"), VarType(int64_t(7)), VarType(""), VarType(int64_t(-4)), VarType(int64_t(-4)),
            VarType(int64_t(-4)), VarType(int64_t(12))});
    const int64_t l = Keep(list_init_end());
    list_value_filter(VarType(l));
    EXPECT_EQ(ValuesOf(l), (std::vector<VarType>{VarType(int64_t(3)), VarType(int64_t(5))}));
}

TEST_F(ListClosing, ChosenActionRunsWithItsValueOrWithoutOne) {
    static std::vector<int64_t> counts;
    counts.clear();
    StandIn("action_recent_sort", [](int64_t, int64_t, const VarArgs& args) {
        counts.push_back(args.Count());
        return VarType();
    });
    ScriptScope scope;
    list_item_script = VarType(Index("action_recent_sort"));
    list_item_value = VarType(int64_t(0));
    app_update_lists(scope);
    list_item_script = VarType(Index("action_recent_sort"));
    list_item_value = VarType();
    app_update_lists(scope);
    EXPECT_EQ(counts, (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(list_item_script, VarType(int64_t(-4)));
}

// ---- Lists by name ----------------------------------------------------------

using NamedLists = ListsTest;

TEST_F(NamedLists, FixedListsHaveTheirValuesInOrder) {
    auto ints = [](std::initializer_list<int64_t> v) {
        std::vector<VarType> out;
        for (int64_t i : v) out.emplace_back(i);
        return out;
    };
    const std::pair<const char*, std::vector<VarType>> cases[] = {
        {"rendershadowspointbuffersize", ints({128, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096})},
        {"rendershadowssunbuffersize",
         ints({128, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288})},
        {"exportmovieframerate", ints({24, 30, 60, 0})},
        {"renderalphamode", ints({1, 0})},
        {"timelineeditoralphamode", ints({2, 1, 0})},
        {"frameeditorcameratonemapper", ints({0, 1, 2, 3, 4, 5})},
        {"settingswatermarkpositiony", {VarType("top"), VarType("center"), VarType("bottom")}},
        {"no such list", {}},
        {"", {}},
    };
    for (const auto& [name, values] : cases) EXPECT_EQ(ValuesOf(Build(name)), values) << name;

    Text("rendershadowsbuffersize4096", "Very high");
    EXPECT_EQ(NamesOf(Build("rendershadowspointbuffersize")).back(), QStringLiteral("Very high (4096x4096)"));
}

TEST_F(NamedLists, InterfaceScalesFitTheScreen) {
    static double screen = 1.3;
    StandIn("interface_scale_max_get", [](int64_t, int64_t, const VarArgs&) { return VarType(screen); });
    StandIn("interface_scale_auto_get", [](int64_t, int64_t, const VarArgs&) { return VarType(1.0); });
    Text("settingsinterfacescaleautomatic", "Automatic (%1)");
    const int64_t l = Build("settingsinterfacescale");
    EXPECT_EQ(ValuesOf(l), (std::vector<VarType>{VarType(int64_t(0)), VarType(0.75), VarType(0.8), VarType(0.9),
                                                 VarType(1.0), VarType(1.1), VarType(1.25)}));
    EXPECT_EQ(NamesOf(l).front(), QStringLiteral("Automatic (100%)"));
    EXPECT_EQ(NamesOf(l).back(), QStringLiteral("125%"));
    screen = 0.5;
    EXPECT_EQ(ValuesOf(Build("settingsinterfacescale")).back(), VarType(1.0)) << "steps up to 100% always";
}

TEST_F(NamedLists, RecentOrderRowsRunTheSortAction) {
    const int64_t l = Build("startupsortby");
    ASSERT_EQ(RowsOf(l).size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RowsOf(l)[i]->value, VarType(int64_t(i)));
        EXPECT_EQ(RowsOf(l)[i]->script, VarType(Index("action_recent_sort")));
    }
}

TEST_F(NamedLists, LanguagesPointOnlyIntoTheLanguagesFolder) {
    auto language = [&](const char* name, const char* file) {
        auto* l = Make<obj_language>();
        l->name = VarType(name);
        l->filename = VarType(file);
        l->locale = VarType("xx");
    };
    language("English", "english.zblanguage");
    language("Outside", "../../settings.zbdata");
    language("Absolute", "/etc/passwd");
    language("Deutsch", "deutsch.zblanguage");
    const int64_t l = Build("settingslanguage");
    EXPECT_EQ(NamesOf(l), (std::vector<QString>{"Deutsch", "English"})) << "newest first, unsafe names left out";
    EXPECT_EQ(string(RowsOf(l)[1]->value).ToQString(), dir.path() + "/Data/Languages/english.zblanguage");
    EXPECT_EQ(RowsOf(l)[1]->caption, VarType("xx"));
    EXPECT_EQ(RowsOf(l)[1]->script, VarType(Index("action_setting_language_load")));
}

TEST_F(NamedLists, RenderPresetsAddUserFilesAfterAHeading) {
    StandIn("render_style_list", [](int64_t, int64_t, const VarArgs&) {
        ArrType styles;
        styles.Push(VarType("toon"));
        return VarType(styles);
    });
    StandIn("render_style_is", [](int64_t, int64_t, const VarArgs& args) {
        return VarType(string(args[0]).ToQString() == QLatin1String("toon"));
    });
    ASSERT_TRUE(QDir(dir.path()).mkpath("Data/Render"));
    for (const char* f : {"performance.zbrender", "toon.zbrender", "mine.zbrender"}) {
        QFile file(dir.path() + "/Data/Render/" + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const int64_t l = Build("projectrendersettings");
    EXPECT_EQ(ValuesOf(l), (std::vector<VarType>{VarType(""), VarType("performance"), VarType("balanced"),
                                                 VarType("photo"), VarType("extreme"), VarType("*styles"),
                                                 VarType("toon"), VarType("mine")}));
    const auto rows = RowsOf(l);
    EXPECT_TRUE(rows[5]->divider);
    EXPECT_GT(rows[5]->inactive, 0) << "the heading cannot be chosen";
    EXPECT_TRUE(rows[7]->divider) << "the first user file";
}

TEST_F(NamedLists, BlockStateModeListsTheStateWhateverTheName) {
    auto* state = Make<obj_block_state>();
    ArrType values;
    values.Push(VarType("north"));
    values.Push(VarType("south"));
    state->value_name = VarType(values);
    state->value_amount = 2;
    a->menu_block = VarType(int64_t(1));
    a->menu_block_state = VarType(state->id);
    StandIn("minecraft_asset_get_name", [](int64_t, int64_t, const VarArgs& args) { return VarType(args[1]); });
    EXPECT_EQ(ValuesOf(Build("renderatmosphere")), (std::vector<VarType>{VarType("north"), VarType("south")}));
    state->value_amount = 0;
    EXPECT_TRUE(ValuesOf(Build("renderatmosphere")).empty());
}

TEST_F(NamedLists, NamesHandedToOtherBuildersAndTheToonLists) {
    static std::vector<QString> asked;
    asked.clear();
    StandIn("view_nav_list_init", [](int64_t, int64_t, const VarArgs& args) {
        asked.push_back(string(args[0]).ToQString());
        return VarType();
    });
    Build("settingscontrolsnavbox");
    Build("settingscontrolsna");
    EXPECT_EQ(asked, (std::vector<QString>{"settingscontrolsnavbox"}));

    EXPECT_FALSE(toon_list_init(VarType("frameeditorlightgobotex")));
    EXPECT_EQ(ValuesOf(Build("frameeditortoonramp")), (std::vector<VarType>{VarType(int64_t(-4))}));
    EXPECT_TRUE(menu_include_tl_edit_get(VarType("frameeditoriktarget")));
    EXPECT_FALSE(menu_include_tl_edit_get(VarType("frameeditortransition")));
}

class PickerLists : public NamedLists {
  protected:
    void SetUp() override {
        NamedLists::SetUp();
        auto* sort = Make<obj_sortlist>();
        sort->list = ds_list_create();
        a->resource_sortlist = sort->id;
        resources = sort->list;
        savedEdit = tl_edit;
        savedParticle = ptype_edit;
        savedTemplate = temp_edit;
    }
    void TearDown() override {
        tl_edit = savedEdit;
        ptype_edit = savedParticle;
        temp_edit = savedTemplate;
        ds_list_destroy(resources);
        NamedLists::TearDown();
    }
    obj_resource* Resource(const char* name, int64_t type) {
        auto* r = Make<obj_resource>();
        r->display_name = VarType(name);
        r->type = VarType(type);
        DsFindList(VarType(resources))->Append(VarType(r->id));
        return r;
    }
    int64_t resources = -4;
    int64_t savedEdit = -4, savedParticle = -4, savedTemplate = -4;
};

TEST_F(PickerLists, MissingOrDeletedObjectsCountAsNone) {
    Text("listdefault", "Default (%1)");
    Text("listnone", "None");
    // No timeline edited, then one whose template was deleted.
    tl_edit = -4;
    EXPECT_TRUE(ValuesOf(Build("frameeditoritemtex")).empty());
    auto* tl = Make<obj_timeline>();
    auto* gone = Make<obj_template>();
    tl->temp = VarType(gone->id);
    tl_edit = tl->id;
    Object::Destroy(gone);
    const int64_t l = Build("frameeditorshapetex");
    EXPECT_EQ(NamesOf(l).front(), QStringLiteral("Default (None)"));
    ptype_edit = 123456;  // names nothing
    EXPECT_FALSE(ValuesOf(Build("particleeditortypespritetex")).empty());
}

TEST_F(PickerLists, EditorResourcePickersListWhatServesTheRole) {
    Text("listdefault", "Default (%1)");
    Text("listnone", "None");
    auto* sound = Resource("sound", 12);
    auto* picture = Resource("picture", 10);
    picture->texture_object = VarType(int64_t(77));
    Resource("pack", 0);
    EXPECT_EQ(ValuesOf(Build("frameeditorsoundfile")), (std::vector<VarType>{VarType(int64_t(-4)), VarType(sound->id)}));
    const auto dirt = RowsOf(Build("frameeditorcameralensdirttexture"));
    ASSERT_EQ(dirt.size(), 3u);
    EXPECT_EQ(dirt[1]->value, VarType(int64_t(-10)));
    EXPECT_EQ(dirt[1]->script, VarType(Index("action_tl_frame_cam_lens_dirt_tex_browse")));
    EXPECT_EQ(dirt[2]->thumbnail, VarType(int64_t(77)));
    // A template whose font resource was deleted: the default names none.
    auto* tl = Make<obj_timeline>();
    auto* temp = Make<obj_template>();
    auto* font = Resource("font", 11);
    temp->text_font = VarType(font->id);
    tl->temp = VarType(temp->id);
    tl_edit = tl->id;
    Object::Destroy(font);
    EXPECT_EQ(NamesOf(Build("frameeditortextfont")).front(), QStringLiteral("Default (None)"));
}

TEST_F(PickerLists, IndexesFromFilesStayInsideTheirArrays) {
    auto* pack = Resource("pack", 0);
    ArrType textures;
    textures.Push(VarType(int64_t(501)));
    textures.Push(VarType(int64_t(502)));
    pack->particle_legacy_textures = textures;
    auto* type = Make<obj_particle_type>();
    type->sprite_tex_image = VarType(int64_t(99));
    ptype_edit = type->id;
    const auto rows = RowsOf(Build("particleeditortypespritetex"));
    ASSERT_EQ(rows.size(), 3u) << "browse, the Minecraft resource, the pack";
    EXPECT_EQ(rows[2]->thumbnail, VarType(int64_t(502)));
}

TEST_F(PickerLists, EditorOptionLists) {
    auto* spawner = Make<obj_template>();
    spawner->pc_types = ds_list_create();
    for (const char* n : {"smoke", "spark", "ember"}) {
        auto* t = Make<obj_particle_type>();
        t->name = VarType(n);
        DsFindList(VarType(spawner->pc_types))->Append(VarType(t->id));
    }
    auto* tl = Make<obj_timeline>();
    tl->temp = VarType(spawner->id);
    tl_edit = tl->id;
    const int64_t emitters = Build("frameeditorparticlesemitter");
    EXPECT_EQ(ValuesOf(emitters), (std::vector<VarType>{VarType(int64_t(-1)), VarType(int64_t(0)),
                                                         VarType(int64_t(1)), VarType(int64_t(2))}));
    EXPECT_EQ(NamesOf(emitters)[3], QStringLiteral("3. ember"));
    ds_list_destroy(spawner->pc_types);

    EXPECT_EQ(ValuesOf(Build("benchshapetype")).size(), 7u);
    EXPECT_EQ(ValuesOf(Build("benchshapetype")).back(), VarType(int64_t(6)));
    EXPECT_EQ(ValuesOf(Build("resourcespackmaterial")),
              (std::vector<VarType>{VarType("diffuse"), VarType("material"), VarType("normal")}));
}

}  // namespace
}  // namespace CppProject::Testing
