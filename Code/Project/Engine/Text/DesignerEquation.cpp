/*
 * Builds a formula's node tree by recursive descent and evaluates it by walking down from the
 * root. Parse strips the spaces, then ParseLevel reads a left side and at most one operator with
 * its right side, calling itself at each opening bracket while one shared Cursor carries the
 * position. The two forms at the end supply the character tests and node factories that steer it.
 * Variables keep the context pointer given to Parse, so the context must live as long as the tree
 * is evaluated.
 */
#include "Engine/Text/DesignerEquation.h"

#include "Utility/Log.h"

#include <charconv>
#include <cmath>

namespace GAME {

namespace {

// Numbers are collected into a buffer of this many bytes, terminator included.
constexpr size_t kNumberBufferSize = 64;

// Each bracket pair is parsed by a call of its own, and evaluated likewise; deeper nesting than
// any designer writes is refused rather than allowed to run out of stack.
constexpr int kMaxBracketDepth = 256;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

template <class T>
T EqElement<T>::Evaluate() const {
    T value = Compute();
    // The prefix acts on the finished value of the whole node, so in !(a|b) it negates the result
    // of the bracket, not a alone.
    if (prefix_) {
        value = prefix_->Apply(value);
    }
    return value;
}

template <class T>
T EqVariable<T>::Compute() const {
    // Starts at zero or false, so a failed lookup still returns a defined value.
    T value{};
    if (context_ == nullptr || !context_->GetVariable(name_, value)) {
        Log(LogLevel::Error, "Designer variable '%s' not found in parent", name_);
    }
    return value;
}

// The member templates are defined in this source file, so a value type other than float and bool
// would need its own instantiation here.
template class EqElement<float>;
template class EqElement<bool>;
template class EqVariable<float>;
template class EqVariable<bool>;

float EqOperator_Plus::Compute() const {
    // Held in a local to fix the order: C++ leaves the order of the operands of + open, and
    // evaluating a variable calls the context.
    const float left = left_->Evaluate();
    return left + right_->Evaluate();
}

float EqOperator_Minus::Compute() const {
    const float left = left_->Evaluate();
    return left - right_->Evaluate();
}

float EqOperator_Multiply::Compute() const {
    const float left = left_->Evaluate();
    return left * right_->Evaluate();
}

float EqOperator_Divide::Compute() const {
    const float left = left_->Evaluate();
    return left / right_->Evaluate();
}

float EqOperator_Power::Compute() const {
    // A negative base with a fractional exponent gives not-a-number, which is passed on.
    const double left = left_->Evaluate();
    return static_cast<float>(std::pow(left, static_cast<double>(right_->Evaluate())));
}

bool EqOperator_And::Compute() const {
    return left_->Evaluate() && right_->Evaluate();
}

bool EqOperator_Or::Compute() const {
    return left_->Evaluate() || right_->Evaluate();
}

bool EqOperator_Identity::Compute() const {
    return left_->Evaluate();
}

// The state of one parse, passed by reference through all nested levels, so a bracket read by an
// inner call is already behind the position when the outer one resumes. Current() may be called
// only when AtEnd() is false.
template <class T>
struct DesignerEquation<T>::Cursor {
    std::string text;
    size_t position = 0;
    int depth = 0;
    EquationInterface<T>* context = nullptr;

    bool AtEnd() const { return position >= text.size(); }
    char Current() const { return text[position]; }
};

template <class T>
bool DesignerEquation<T>::IsOpenBracket(char c) const {
    return c == '(' || c == '[';
}

template <class T>
bool DesignerEquation<T>::IsCloseBracket(char c) const {
    return c == ')' || c == ']';
}

template <class T>
bool DesignerEquation<T>::IsNameChar(char c) const {
    return IsAsciiLetter(c) || c == '_';
}

template <class T>
bool DesignerEquation<T>::Parse(std::string_view text, EquationInterface<T>* context) {
    // Cleared before parsing, so a failed parse leaves no root and Evaluate gives the default
    // value.
    root_.reset();
    ignoredText_ = false;
    operatorChain_ = false;

    Cursor cursor;
    cursor.context = context;
    cursor.text.reserve(text.size());
    for (const char c : text) {
        // Removal joins what the spaces separated: "1 2" is read as 12.
        if (c != ' ') {
            cursor.text.push_back(c);
        }
    }

    std::unique_ptr<EqElement<T>> root;
    if (!ParseLevel(cursor, root) || !root) {
        return false; // a text that begins with a closing bracket yields no root
    }
    // In a+b) the bracket is consumed and nothing is left, so the flag stays false; in a+b)c the c
    // remains and sets it.
    ignoredText_ = !cursor.AtEnd();
    root_ = std::move(root);
    return true;
}

template <class T>
std::unique_ptr<EqElement<T>> DesignerEquation<T>::ReadNumber(Cursor& cursor) const {
    std::string digits;
    while (!cursor.AtEnd() && IsNumberChar(cursor.Current())) {
        // A minus belongs to a number only as its first character, so 5-3 stops after the 5 and
        // leaves the minus to be read as the operator.
        if (cursor.Current() == '-' && !digits.empty()) {
            break;
        }
        // Leaves room for the terminator: 63 characters are accepted, a 64th refuses the formula.
        if (digits.size() + 1 >= kNumberBufferSize) {
            return nullptr; // longer than a number can be
        }
        digits.push_back(cursor.Current());
        ++cursor.position;
    }
    // Leading digits and an optional fraction; what cannot be converted ends the value.
    double value = 0.0;
    // The whole run is already consumed, so 1.2.3 gives 1.2 and the rest is dropped; a run with no
    // convertible start, such as a lone point, leaves 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    return CreateConstant(static_cast<float>(value));
}

template <class T>
std::unique_ptr<EqElement<T>> DesignerEquation<T>::ReadName(Cursor& cursor, EquationInterface<T>* context) const {
    const size_t start = cursor.position;
    while (!cursor.AtEnd() && IsNameChar(cursor.Current())) {
        ++cursor.position;
    }
    return std::make_unique<EqVariable<T>>(context, cursor.text.substr(start, cursor.position - start));
}

template <class T>
bool DesignerEquation<T>::WrapInIdentity(std::unique_ptr<EqElement<T>>& operand,
                                         std::unique_ptr<EqUnaryOperator<T>>& prefix,
                                         std::unique_ptr<EqElement<T>>& result) const {
    std::unique_ptr<EqOperator<T>> identity = CreateOperator('1');
    if (!identity) {
        return false; // the float form has no identity: a lone operand is not a formula there
    }
    // The prefix goes on the operand and leaves the identity's own slot free. In !(!a) the inner
    // negation sits on a and the outer one on the identity around it, so both apply; on a single
    // node the second would replace the first.
    if (prefix) {
        operand->SetPrefix(std::move(prefix));
    }
    identity->SetLeft(std::move(operand));
    result = std::move(identity);
    return true;
}

template <class T>
bool DesignerEquation<T>::ParseLevel(Cursor& cursor, std::unique_ptr<EqElement<T>>& result) {
    result.reset();
    // The outermost level counts as well, so the 257th nested call is refused. Reaching the end
    // here covers an empty text and a bracket opened as the last character.
    if (cursor.AtEnd() || cursor.depth >= kMaxBracketDepth) {
        return false;
    }
    // The destructor lowers the depth on every return path, so brackets side by side do not add
    // up, only nested ones.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(cursor.depth);
    std::unique_ptr<EqElement<T>> operand;
    std::unique_ptr<EqUnaryOperator<T>> prefix;

    // An operand, a prefix or a bracket may stand here; a number or name read later replaces
    // the operand read before (level2 reads as the number 2).
    auto readOperandPart = [&](char c, std::unique_ptr<EqElement<T>>& into,
                               std::unique_ptr<EqUnaryOperator<T>>& pending) -> bool {
        if (IsNumberChar(c)) {
            into = ReadNumber(cursor);
            return into != nullptr;
        }
        if (IsNameChar(c)) {
            into = ReadName(cursor, cursor.context);
            return true;
        }
        if (IsPrefixOperator(c)) {
            pending = CreateUnaryOperator(c);
            ++cursor.position;
            return pending != nullptr;
        }
        return false;
    };

    while (!cursor.AtEnd()) {
        const char c = cursor.Current();
        // Tested before the number characters, because the minus of the algebra form is in both
        // classes and counts as an operator here.
        if (IsInfixOperator(c)) {
            break;
        }
        if (IsOpenBracket(c)) {
            ++cursor.position;
            if (!ParseLevel(cursor, operand)) {
                return false;
            }
        } else if (IsCloseBracket(c)) {
            ++cursor.position;
            // Empty brackets succeed without a result; the caller finds its operand null and
            // refuses the formula unless another operand follows.
            if (!operand) {
                return true; // no result
            }
            return WrapInIdentity(operand, prefix, result);
        } else if (!readOperandPart(c, operand, prefix)) {
            return false;
        }
    }
    if (cursor.AtEnd()) {
        if (!operand) {
            return false;
        }
        return WrapInIdentity(operand, prefix, result);
    }

    // One infix operator; its right side ends at a closing bracket, at the end of the text or
    // before the next operator, whatever follows that.
    if (!operand) {
        return false;
    }
    // Bound to the left operand before the operator is built, so !a&b means (!a)&b.
    if (prefix) {
        operand->SetPrefix(std::move(prefix));
    }
    std::unique_ptr<EqOperator<T>> op = CreateOperator(cursor.Current());
    if (!op) {
        return false;
    }
    op->SetLeft(std::move(operand));
    ++cursor.position;
    if (cursor.AtEnd()) {
        return false;
    }

    std::unique_ptr<EqElement<T>> right;
    std::unique_ptr<EqUnaryOperator<T>> rightPrefix;
    while (!cursor.AtEnd()) {
        const char c = cursor.Current();
        if (IsInfixOperator(c)) {
            // The operator stays unread for the caller. In (2+3*4)+5 the inner level returns 2+3,
            // the level above takes the * and the closing bracket, giving 20, and +5 is left as
            // ignored text.
            operatorChain_ = true;
            break;
        }
        if (IsOpenBracket(c)) {
            ++cursor.position;
            if (!ParseLevel(cursor, right)) {
                return false;
            }
        } else if (IsCloseBracket(c)) {
            // Consumed here so that the caller goes on behind it; at the outermost level the same
            // branch ends the parse.
            ++cursor.position;
            break;
        } else if (!readOperandPart(c, right, rightPrefix)) {
            return false;
        }
    }
    if (!right) {
        return false;
    }
    if (rightPrefix) {
        right->SetPrefix(std::move(rightPrefix));
    }
    op->SetRight(std::move(right));
    result = std::move(op);
    return true;
}

// Matches the extern template declarations in the header, which keep other sources from
// instantiating the parser themselves.
template class DesignerEquation<float>;
template class DesignerEquation<bool>;

bool DesignerEquation_Algebra::IsInfixOperator(char c) const {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

bool DesignerEquation_Algebra::IsPrefixOperator(char) const {
    return false;
}

bool DesignerEquation_Algebra::IsNumberChar(char c) const {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::unique_ptr<EqOperator<float>> DesignerEquation_Algebra::CreateOperator(char c) const {
    switch (c) {
    case '+':
        return std::make_unique<EqOperator_Plus>();
    case '-':
        return std::make_unique<EqOperator_Minus>();
    case '*':
        return std::make_unique<EqOperator_Multiply>();
    case '/':
        return std::make_unique<EqOperator_Divide>();
    case '^':
        return std::make_unique<EqOperator_Power>();
    // Also the answer for the '1' that WrapInIdentity asks for, which is why this form refuses a
    // bare operand, even in brackets: (5)+2 is not accepted.
    default:
        return nullptr;
    }
}

std::unique_ptr<EqUnaryOperator<float>> DesignerEquation_Algebra::CreateUnaryOperator(char) const {
    return nullptr;
}

std::unique_ptr<EqElement<float>> DesignerEquation_Algebra::CreateConstant(float value) const {
    return std::make_unique<EqConstant<float>>(value);
}

bool DesignerEquation_Boolean::IsInfixOperator(char c) const {
    // Operators are single characters: in a&&b the second & stands where the right operand should
    // begin, and the formula is refused.
    return c == '&' || c == '|';
}

bool DesignerEquation_Boolean::IsPrefixOperator(char c) const {
    return c == '!';
}

bool DesignerEquation_Boolean::IsNumberChar(char c) const {
    // Runs of these digits are read as one decimal number, so 10 is ten and true, while 00 is
    // false.
    return c == '0' || c == '1';
}

std::unique_ptr<EqOperator<bool>> DesignerEquation_Boolean::CreateOperator(char c) const {
    switch (c) {
    case '&':
        return std::make_unique<EqOperator_And>();
    case '|':
        return std::make_unique<EqOperator_Or>();
    // Not an infix character, so a 1 in the text is read as a number and never arrives here; only
    // WrapInIdentity asks for it.
    case '1':
        return std::make_unique<EqOperator_Identity>();
    default:
        return nullptr;
    }
}

std::unique_ptr<EqUnaryOperator<bool>> DesignerEquation_Boolean::CreateUnaryOperator(char c) const {
    if (c == '!') {
        return std::make_unique<EqOperator_Not>();
    }
    return nullptr;
}

std::unique_ptr<EqElement<bool>> DesignerEquation_Boolean::CreateConstant(float value) const {
    return std::make_unique<EqConstant<bool>>(value >= 0.00001f || value <= -0.00001f);
}

} // namespace GAME
