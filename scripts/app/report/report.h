// Bug reports by mail: the "mailto:" link with a subject, a prompt, the
// version, the system, the error and as many of the newest log lines as fit
// into 1,900 characters.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// Logs "Bug report email" and opens the link for the error text.
void report_bug_mail(const VarType& error);
// The link: "mailto:" + address + "?subject=" + subject + "&body=" + body,
// both percent-encoded; never longer than 1,900 characters through the log
// lines it adds.
StringType report_bug_mail_url(const VarType& error);
// The last `count` lines of the log file, oldest first, read through a copy.
ArrType report_log_lines(const VarType& count);

}  // namespace CppProject
