// The expression evaluator of number fields: + - * / % ^ with parentheses
// and unary minus, by operator precedence over a number and an operator
// stack. It reads arithmetic only; anything else makes the value undefined.
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

#include <QString>

#include <cmath>
#include <optional>
#include <vector>

namespace CppProject {

namespace {

using Number = std::optional<double>;

// Operator stack entries: an operator character, "(" or "-(" (an opening
// parenthesis whose content is negated).
struct Op {
    QChar c;
    bool open = false;
    bool negatedOpen = false;
};

int Precedence(const Op& op) {
    if (op.open) return 0;
    switch (op.c.unicode()) {
        case '^':
            return 3;
        case '*':
        case '/':
        case '%':
            return 2;
        case '+':
        case '-':
            return 1;
        default:
            return 0;
    }
}

Number Solve(Number a, Number b, const Op& op) {
    if (!a && b && !op.open && op.c == QLatin1Char('-')) a = 0.0;
    if (!a || !b || op.open) return std::nullopt;
    switch (op.c.unicode()) {
        case '+':
            return *a + *b;
        case '-':
            return *a - *b;
        case '*':
            return *a * *b;
        case '/':
            return *b == 0 ? 0.0 : *a / *b;
        case '%':
            return std::fmod(*a, *b);
        case '^':
            return std::pow(*a, *b);
        default:
            return std::nullopt;
    }
}

bool IsDigit(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

class Evaluator {
  public:
    Number Run(const QString& text) {
        enum class Last { None, Operator, UnaryMinus };
        Last last = Last::None;
        const int n = text.size();
        for (int i = 0; i < n;) {
            const QChar c = text[i];
            if (c == QLatin1Char(' ')) {
                ++i;
            } else if (c == QLatin1Char('(')) {
                ops.push_back(Op{c, true, last == Last::UnaryMinus});
                last = Last::None;
                ++i;
            } else if (IsDigit(c)) {
                double whole = 0, fraction = 0, scale = 1;
                bool afterPoint = false;
                for (; i < n && IsDigit(text[i]); ++i) {
                    if (text[i] == QLatin1Char('.')) {
                        afterPoint = true;
                    } else if (afterPoint) {
                        fraction = fraction * 10 + text[i].digitValue();
                        scale *= 10;
                    } else {
                        whole = whole * 10 + text[i].digitValue();
                    }
                }
                const double value = whole + fraction / scale;
                numbers.push_back(last == Last::UnaryMinus ? Number(-value) : Number(value));
                last = Last::None;
            } else if (c == QLatin1Char(')')) {
                while (!ops.empty() && !ops.back().open) Apply();
                if (!ops.empty()) {
                    const bool negate = ops.back().negatedOpen;
                    ops.pop_back();
                    if (negate) {
                        if (numbers.empty())
                            numbers.push_back(Number(-0.0));
                        else if (numbers.back())
                            numbers.back() = -*numbers.back();
                    }
                }
                last = Last::None;
                ++i;
            } else {
                if (last != Last::None && c == QLatin1Char('-')) {
                    last = Last::UnaryMinus;
                } else {
                    const Op op{c};
                    while (!ops.empty() && Precedence(op) <= Precedence(ops.back())) Apply();
                    ops.push_back(op);
                    last = Last::Operator;
                }
                ++i;
            }
        }
        while (!ops.empty()) Apply();
        return numbers.empty() ? std::nullopt : numbers.back();
    }

  private:
    Number Pop() {
        if (numbers.empty()) return std::nullopt;
        const Number v = numbers.back();
        numbers.pop_back();
        return v;
    }
    void Apply() {
        const Number right = Pop();
        const Number left = Pop();
        const Op op = ops.back();
        ops.pop_back();
        numbers.push_back(Solve(left, right, op));
    }

    std::vector<Number> numbers;
    std::vector<Op> ops;
};

Number FromValue(const VarType& v) {
    if (v.type == VarType::TUndefined) return std::nullopt;
    return v.ToReal();
}

}  // namespace

VarType eval(const VarType& text, const VarType& fallback) {
    const QString source = text.ToStr().ToQString();
    const Number value = Evaluator().Run(source);
    if (!value) return fallback;
    return VarType(*value);
}

VarType eval_solve(const VarType& a, const VarType& b, const VarType& op) {
    if (op.type != VarType::TString) return VarType();
    const QString text = op.Str()->ToQString();
    if (text.size() != 1) return VarType();
    const Number r = Solve(FromValue(a), FromValue(b), Op{text[0]});
    return r ? VarType(*r) : VarType();
}

bool eval_is_digit(const StringType& c) {
    const QString text = c.ToQString();
    return text.size() == 1 && IsDigit(text[0]);
}

double eval_precedence(const StringType& op) {
    const QString text = op.ToQString();
    if (text.size() != 1) return 0;
    return Precedence(Op{text[0]});
}

ZB_SCRIPT(eval);
ZB_SCRIPT(eval_solve);
ZB_SCRIPT(eval_is_digit);
ZB_SCRIPT(eval_precedence);

}  // namespace CppProject
