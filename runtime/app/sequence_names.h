// Names made for the export and render areas: the file of one picture of a
// picture sequence, and the shown name of a stored render preset.
#pragma once

#include "runtime/core/string_type.h"

namespace CppProject {

// The file without its extension, "_", frame + 1 padded with zeros to the
// width of the picture count ceil(length / tempo * rate) ("inf", three
// characters, when that count is not finite), and ".png".
StringType export_sequence_file(const StringType& file, double frame, double length, double tempo, double rate);

// The name without one leading "./" or ".\"; a name then starting with
// "TOR-Q " (any letter case) reads "Advanced " and the rest.
StringType render_preset_name(const StringType& name);

}  // namespace CppProject
