// Reaching outside the program: percent-encoding text for links, opening a
// link or folder with the system's handler, and running another program with
// an argument list. Every link opened and program run leaves a log line.
#include "scripts/app/files/links.h"

#include "runtime/app/run_program.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"

namespace CppProject {

StringType url_encode_byte(double byte) {
    static const char digits[] = "0123456789ABCDEF";
    const unsigned b = unsigned(int64_t(byte)) & 0xFF;
    const char text[] = {'%', digits[b >> 4], digits[b & 0xF], 0};
    return StringType::FromCStr(text);
}

StringType url_encode_utf8(const VarType& value) {
    const QString text = value.ToStr().ToQString();
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        uint c = text.at(i).unicode();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += QChar(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = (c - 0xD800) * 1024 + (text.at(i + 1).unicode() - 0xDC00) + 0x10000;
            ++i;
        }
        unsigned char bytes[4];
        int n;
        if (c <= 0x7F) {
            bytes[0] = c, n = 1;
        } else if (c <= 0x7FF) {
            bytes[0] = 0xC0 | (c >> 6), bytes[1] = 0x80 | (c & 0x3F), n = 2;
        } else if (c <= 0xFFFF) {
            bytes[0] = 0xE0 | (c >> 12), bytes[1] = 0x80 | ((c >> 6) & 0x3F), bytes[2] = 0x80 | (c & 0x3F), n = 3;
        } else {
            bytes[0] = 0xF0 | (c >> 18), bytes[1] = 0x80 | ((c >> 12) & 0x3F), bytes[2] = 0x80 | ((c >> 6) & 0x3F),
            bytes[3] = 0x80 | (c & 0x3F), n = 4;
        }
        for (int k = 0; k < n; ++k) out += url_encode_byte(bytes[k]).ToQString();
    }
    return StringType::FromQString(out);
}

double open_url(const VarType& link) {
    VarType line[] = {VarType("Open URL"), link};
    log(VarArgs(line, line + 2));
    return lib_open_url(link.ToStr());
}

double execute(const VarType& file, const VarType& parameters, const VarType& wait) {
    VarType line[] = {VarType("execute"), file, parameters, wait};
    log(VarArgs(line, line + 4));
    return lib_execute(file.ToStr(), parameters.ToStr(), wait.ToReal());
}

ZB_SCRIPT(url_encode_byte);
ZB_SCRIPT(url_encode_utf8);
ZB_SCRIPT(open_url);
ZB_SCRIPT(execute);

}  // namespace CppProject
