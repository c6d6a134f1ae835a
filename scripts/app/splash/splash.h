// The loading screen's picture, chosen at random among the pictures shipped
// in "Data/Splashes/" and those downloaded into the remote folder.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// Sets splash_sprite (-4 when there is no picture), splash_description and
// splash_credits afresh.
void splash_load();
// A downloaded picture's name: 1 to 60 characters of a-z, 0-9, "_" and "-",
// then ".png".
bool splash_remote_name_ok(const VarType& name);

// The remote folder (temporary folder + "Splashes/") and no request running.
void splash_remote_startup();
// Starts fetching the list at a safe ("https://", "file://") address, unless
// a list or picture request runs.
void splash_remote_check(const VarType& url);
// Reads a fetched list: queues the listed pictures that are missing or
// differ from their SHA-256 (at most 50), deletes the folder's pictures and
// ".part" files it does not list, and keeps the list; false for a text that
// is no list, which changes nothing.
bool splash_remote_read(const VarType& text);
// Starts the next queued picture's download ("" in splash_remote_file when
// the queue is done).
void splash_remote_next();
// The HTTP event's share: true when the result belonged to the list or the
// picture request.
bool splash_remote_http_event();

}  // namespace CppProject
