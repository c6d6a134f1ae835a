// Links and programs: percent-encoding, opening a link with the system's
// handler and running a program; each opening and run is logged first.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// "%" and the byte's two upper-case hexadecimal digits.
StringType url_encode_byte(double byte);
// Every character but A-Z, a-z, 0-9, "-", ".", "_" and "~" as the "%XX"
// bytes of its UTF-8 form (a surrogate pair as one character).
StringType url_encode_utf8(const VarType& text);
// Logs "Open URL" with the link and hands it to the system; 1 when accepted.
double open_url(const VarType& link);
// Logs the call and runs the program with its parameters as an argument
// list (never a shell line); with wait > 0 its exit code, else 1 started.
double execute(const VarType& file, const VarType& parameters, const VarType& wait);

}  // namespace CppProject
