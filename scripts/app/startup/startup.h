// Application start-up: the create event of the app object, the start-up
// order, the vocabulary tables every area keys its data by, the main window's
// resting state, and the small constructors the tables are built with.
#pragma once

#include "scripts/minecraft/tables/mc_tables.h"

#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace CppProject {

// ---- Program-wide tables (ids of lists and maps; -4 until start-up) ----
// value_name_list itself belongs to the channel keys
// (scripts/timeline/channels).
extern int64_t camera_value_list;        // the 113 camera value slots
extern int64_t camera_value_reset_list;  // per camera slot: false, -4 or true
extern int64_t temp_type_list;
extern int64_t tl_type_list;
extern int64_t res_type_list;
extern int64_t transition_list;
extern int64_t transition_menu_list;
extern int64_t videotemplate_list;
extern int64_t videoquality_list;
// The names the Minecraft asset loading knows the same tables by.
extern int64_t blend_mode_list;
extern int64_t effect_blend_mode_list;
extern int64_t blend_mode_map;
extern int64_t tl_type_icon_list;
extern int64_t tl_type_icon_dark_list;
extern int64_t render_pass_list;
extern int64_t composition_guide_list;

// ---- Program-wide state given its first values at start-up ----
extern int64_t debug_indent;
extern int64_t window_list;
extern double current_step;
extern int64_t particle_step_slots;
extern int64_t microani_list;         // every live micro_animation
extern int64_t microani_remove_list;  // those to destroy at the next update

// ---- Scripts ----
void app_event_create();
bool app_startup();
void app_startup_micro_animations();
void app_startup_recent();
bool lib_startup();
int64_t access_error();
bool welcome_should_show(bool force);
void app_startup_lists();
void app_startup_window();

int64_t new_transition_texture_map(double width, double height, double margin, bool centred);
int64_t new_videotemplate(const VarType& name, const VarType& width, const VarType& height);
int64_t new_videoquality(const VarType& name, const VarType& bitrate);
int64_t new_biome(const VarType& name, const VarType& x, const VarType& y, bool fixed, const VarType& grass,
                  const VarType& foliage, const VarType& dryFoliage, const VarType& water, int64_t parent);

int64_t new_textbox(const VarType& singleLine, const VarType& maxLength, const VarType& allowedChars);
int64_t new_textbox_integer();
int64_t new_textbox_decimals();
int64_t new_textbox_ndecimals();
int64_t new_textbox_ninteger();
int64_t new_textbox_hex();

int64_t new_tl(const VarType& type);
// A resource of the type for the file (a new one, or the one of the same file
// name the user chose to replace); sets load_folder and save_folder.
int64_t new_res(const StringType& file, const VarType& type);
// The folder resource files are read from, and the project folder they are
// copied into (defined with the resource history, which restores them).
extern VarType load_folder, save_folder;
int64_t new_minecraft_map(const StringType& file);
int64_t new_minecraft_font(double detail, bool smooth);
int64_t new_tab(const VarType& panelName, bool show, const VarType& userValue, const VarType& windowId);
void app_startup_interface();
void app_startup_interface_panels();
void app_startup_interface_toolbar();
void app_startup_interface_views();
void app_startup_interface_world_import();
void app_startup_interface_tabs();
void app_startup_interface_bench();
void app_startup_interface_export();
void app_startup_interface_menus();
void app_startup_interface_settings_menus();
void app_startup_interface_context_menu();

// The steps of app_startup_lists, in its order (tl_curve_startup and the
// transition pictures come between TypeLists and TransitionMenu).
namespace VocabularyBuild {
void ValueNames();
void CameraLists();
void TypeLists();
void TransitionMenu();
void VideoPresets();
void EnglishTexts();
void Biomes();
void AssetContainers();
void BlendModes();
void IconAndViewLists();
}  // namespace VocabularyBuild

// The index of the first entry of a fixed name list equal to name, -1 when
// none: the lists' linear search, answered from a hash index of the list
// that is built on first use and rebuilt when the list's size changes.
int64_t vocabulary_find(int64_t list, const VarType& name);

// The start-up scripts app_startup ran, in order, each with its time in
// milliseconds (for the start-up benchmark and the log).
std::vector<std::pair<const char*, double>>& StartupTimings();

}  // namespace CppProject
