// The repair pass of damaged JSON files: words of non-finite numbers (NaN and
// infinity as several runtimes spell them) become 0, and a file cut off before
// its end is cut back to the last point where closing the open brackets gives
// a document that parses.
#include "runtime/builtins/json_builtins.h"

#include <QVector>
#include <cstring>
#include <deque>
#include <vector>

namespace CppProject {

namespace {

// At most this many cut points are tried, newest first.
constexpr int MaxCutTries = 200;
// The longest payload of a "nan(...)" suffix.
constexpr int MaxNanPayload = 10;

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool StartsWithNoCase(const char* p, const char* end, const char* word) {
    const size_t n = std::strlen(word);
    if (size_t(end - p) < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The length of the non-number token starting at p, or 0 when none starts there.
int64_t NonNumberToken(const char* start, const char* end) {
    const char* p = start;
    if (p < end && (*p == '-' || *p == '+')) ++p;
    if (StartsWithNoCase(p, end, "1.#")) {
        p += 3;
        while (p < end && IsAlnum(*p)) ++p;
    } else if (StartsWithNoCase(p, end, "infinity")) {
        p += 8;
    } else if (StartsWithNoCase(p, end, "inf")) {
        p += 3;
    } else if (StartsWithNoCase(p, end, "nan")) {
        p += 3;
        if (p < end && *p == '(') {
            const char* close = p + 1;
            while (close < end && *close != ')' && close - (p + 1) <= MaxNanPayload) ++close;
            if (close < end && *close == ')' && close - (p + 1) <= MaxNanPayload) p = close + 1;
        }
    } else {
        return 0;
    }
    if (p < end && IsAlnum(*p)) return 0;  // part of a longer word ("info", "nano")
    return p - start;
}

// Copies the bytes, every non-number token outside strings replaced by "0".
QByteArray ReplaceNonNumbers(const QByteArray& in, int64_t& count) {
    QByteArray out;
    out.reserve(in.size());
    const char* p = in.constData();
    const char* end = p + in.size();
    bool inString = false, escape = false;
    count = 0;
    while (p < end) {
        const char c = *p;
        if (inString) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false;
            out.append(c);
            ++p;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '+' || c == '-' || c == '1' || c == 'I' || c == 'N' || c == 'i' || c == 'n') {
            const int64_t length = NonNumberToken(p, end);
            if (length > 0) {
                out.append('0');
                ++count;
                p += length;
                continue;
            }
        }
        out.append(c);
        ++p;
    }
    return out;
}

// The brackets open at each point of the scan, kept as a tree of pushes: a
// cut point records the node of its innermost open bracket, and the open
// brackets there are that node's chain of parents. Recording a cut point
// costs nothing however deep the nesting, so the scan stays linear.
struct BracketNode {
    char bracket;
    int64_t parent;  // -1 at the outermost level
};

struct CutCandidate {
    int64_t position;  // bytes kept
    int64_t top;       // node of the innermost bracket open there, -1 for none
};

struct CutScan {
    std::vector<BracketNode> nodes;
    std::deque<CutCandidate> candidates;  // the newest MaxCutTries cut points

    // The closers of the brackets open at a candidate, innermost first.
    QByteArray Closers(const CutCandidate& candidate) const {
        QByteArray closers;
        for (int64_t n = candidate.top; n >= 0; n = nodes[size_t(n)].parent)
            closers.append(nodes[size_t(n)].bracket == '{' ? '}' : ']');
        return closers;
    }
};

// The cut points of the text, the newest MaxCutTries of them.
CutScan FindCutCandidates(const QByteArray& text) {
    CutScan scan;
    auto add = [&](int64_t position, int64_t top) {
        scan.candidates.push_back(CutCandidate{position, top});
        if (int(scan.candidates.size()) > MaxCutTries) scan.candidates.pop_front();
    };
    int64_t top = -1, depth = 0;
    auto innermost = [&]() { return top >= 0 ? scan.nodes[size_t(top)].bracket : char(0); };
    bool inString = false, escape = false;
    char last = 0;  // the last significant byte outside strings
    const char* data = text.constData();
    for (int64_t i = 0; i < text.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"') {
                inString = false;
                last = c;
            }
            continue;
        }
        if (IsBlank(c)) continue;
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                scan.nodes.push_back(BracketNode{c, top});
                top = int64_t(scan.nodes.size()) - 1;
                ++depth;
                break;
            case ',':
                if (depth == 1 || (depth > 0 && innermost() == '[' && (last == ']' || last == '}'))) add(i, top);
                break;
            case ']':
            case '}':
                // A closer without an opener: nothing after it is a cut point.
                if (depth == 0) return scan;
                top = scan.nodes[size_t(top)].parent;
                --depth;
                if (depth == 1 || (depth > 1 && innermost() == '[')) add(i + 1, top);
                break;
            default:
                break;
        }
        last = c;
    }
    return scan;
}

}  // namespace

QByteArray JsonRepairUtf8(const QByteArray& utf8) {
    JsonRepairCounters& counters = JsonCounters();
    counters.notNumbersRepaired = 0;
    counters.bytesCut = 0;

    int64_t length = utf8.size();
    while (length > 0) {
        const char c = utf8[int(length - 1)];
        if (c != 0 && !IsBlank(c)) break;
        --length;
    }
    if (length == 0 || (utf8[0] != '{' && utf8[0] != '[')) return QByteArray();

    int64_t replaced = 0;
    const QByteArray fixed = ReplaceNonNumbers(utf8.left(int(length)), replaced);
    if (JsonParses(fixed)) {
        counters.notNumbersRepaired = replaced;
        return fixed;
    }

    const CutScan scan = FindCutCandidates(fixed);
    for (auto it = scan.candidates.rbegin(); it != scan.candidates.rend(); ++it) {
        const QByteArray closers = scan.Closers(*it);
        QByteArray attempt;
        attempt.reserve(int(it->position + closers.size()));
        attempt.append(fixed.constData(), int(it->position));
        attempt.append(closers);
        if (JsonParses(attempt)) {
            counters.notNumbersRepaired = replaced;
            counters.bytesCut = fixed.size() - it->position;
            return attempt;
        }
    }
    return QByteArray();
}

}  // namespace CppProject
