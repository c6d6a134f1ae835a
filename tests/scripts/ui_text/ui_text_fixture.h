// The fixture of the tests that measure text: a GL context, DejaVu Sans Mono
// at 12 points as the current font (every character one advance wide), the
// font fallbacks cleared, fresh language maps and an app object.
#pragma once

#include "tests/builtins/test_draw_support.h"
#include "tests/builtins/text_test_support.h"
#include "tests/graphics/surface_draw_test.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/graphics/font.h"

#include <QFile>
#include <vector>

namespace CppProject::Testing {

inline VarType NoUiEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

inline constexpr const char* monoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class UiTextTest : public SurfaceDrawTest {
  protected:
    static constexpr const char* mono = monoFontFile;
    static void SetUpTestSuite() { EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        savedFallback = fontFallback;
        fontFallback = FontFallbackSettings();
        ASSERT_TRUE(QFile::exists(mono)) << "fonts-dejavu-core is missing";
        font = Font(mono);
        draw_set_font(font);
        w = CurrentFontWidth(QStringLiteral("a"));
        ASSERT_GT(w, 0);
        savedMaps = languageMaps;
        languageMaps.english = ds_map_create();
        languageMaps.current = ds_map_create();
        text_cache_clear();
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        for (const char* event : {info->createEvent, info->destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoUiEvent, nullptr});
        theApp = new app();
        theApp->font_bold = -1;
    }
    void TearDown() override {
        FinishDrawing();
        if (theApp) Object::Destroy(theApp);
        Object::FreeDestroyed();
        for (int64_t f : fonts) font_delete(f);
        for (int64_t id : {languageMaps.current, languageMaps.english}) delete TextTest::M(id);
        languageMaps = savedMaps;
        text_cache_clear();
        fontFallback = savedFallback;
        SurfaceDrawTest::TearDown();
    }
    int64_t Font(const char* file, int64_t size = 12) {
        const int64_t id = font_add(StringType::FromCStr(file), size, false, false, 0, 0);
        fonts.push_back(id);
        return id;
    }
    int64_t W(const QString& s) { return CurrentFontWidth(s); }

    FontFallbackSettings savedFallback;
    LanguageMaps savedMaps;
    int64_t font = -1;
    int64_t w = 0;  // the advance of every character of the mono font
    std::vector<int64_t> fonts;
    app* theApp = nullptr;
};

}  // namespace CppProject::Testing
