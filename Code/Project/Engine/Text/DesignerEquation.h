// Designer equations: small formulas that designers write into records (experience per level,
// item levels, gold amounts, loot weights, whether a quest step is enabled), parsed once into a
// tree of nodes and evaluated whenever the value is needed. Named variables are answered by the
// object that owns the equation, its context.
//
// Two forms: DesignerEquation_Algebra (float; + - * / ^ and brackets) and DesignerEquation_Boolean
// (bool; & | ! and brackets). A level holds at most one infix operator and there is no precedence:
// in a+b+c or a*b+c the text after the second operator is ignored. Stored records rely on that, so
// it is kept; HasIgnoredText() and HasOperatorChain() tell a tool that wants to warn about such
// formulas.
//
// An equation and its tree belong to its owner; evaluation allocates nothing. An equation is used
// by one thread at a time; its variables call their context from that thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace GAME {

/// What an equation asks its owner: the value of a named variable.
template <class T>
class EquationInterface {
public:
    virtual ~EquationInterface() = default;
    /// True, with `value` written, when the context knows the name.
    virtual bool GetVariable(const std::string& name, T& value) = 0;
};

class EquationInterface_Algebra : public EquationInterface<float> {};
class EquationInterface_Boolean : public EquationInterface<bool> {};

/// A prefix operator, applied to the value of the node that carries it.
template <class T>
class EqUnaryOperator {
public:
    virtual ~EqUnaryOperator() = default;
    virtual T Apply(T value) const = 0;
};

/// "!": negation.
class EqOperator_Not : public EqUnaryOperator<bool> {
public:
    bool Apply(bool value) const override { return !value; }
};

/// A value node. Every node may carry a prefix operator, applied after its value is computed.
template <class T>
class EqElement {
public:
    virtual ~EqElement() = default;
    T Evaluate() const;
    void SetPrefix(std::unique_ptr<EqUnaryOperator<T>> prefix) { prefix_ = std::move(prefix); }
    const EqUnaryOperator<T>* GetPrefix() const { return prefix_.get(); }

protected:
    virtual T Compute() const = 0;

private:
    std::unique_ptr<EqUnaryOperator<T>> prefix_;
};

/// An infix operator with its two operands (the identity operator uses only the left one).
template <class T>
class EqOperator : public EqElement<T> {
public:
    void SetLeft(std::unique_ptr<EqElement<T>> left) { left_ = std::move(left); }
    void SetRight(std::unique_ptr<EqElement<T>> right) { right_ = std::move(right); }
    const EqElement<T>* GetLeft() const { return left_.get(); }
    const EqElement<T>* GetRight() const { return right_.get(); }
    ~EqOperator() override {
        right_.reset();
        left_.reset();
    }

protected:
    std::unique_ptr<EqElement<T>> right_;
    std::unique_ptr<EqElement<T>> left_;
};

template <class T>
class EqConstant : public EqElement<T> {
public:
    explicit EqConstant(T value) : value_(value) {}
    T GetValue() const { return value_; }

protected:
    T Compute() const override { return value_; }

private:
    T value_;
};

/// A named variable, answered by the context the equation was parsed for (not owned). A name the
/// context does not know logs "Designer variable '%s' not found in parent" at each evaluation and
/// gives the value's default (0 or false) unless the context wrote one.
template <class T>
class EqVariable : public EqElement<T> {
public:
    EqVariable(EquationInterface<T>* context, std::string name) : context_(context), name_(std::move(name)) {}
    const std::string& GetName() const { return name_; }

protected:
    T Compute() const override;

private:
    EquationInterface<T>* context_;
    std::string name_;
};

// Float operators evaluate the left operand first, then the right one. Division is not tested for
// zero: infinity or not-a-number is passed on.
class EqOperator_Plus : public EqOperator<float> {
protected:
    float Compute() const override;
};
class EqOperator_Minus : public EqOperator<float> {
protected:
    float Compute() const override;
};
class EqOperator_Multiply : public EqOperator<float> {
protected:
    float Compute() const override;
};
class EqOperator_Divide : public EqOperator<float> {
protected:
    float Compute() const override;
};
/// Power computed in double precision, stored as float.
class EqOperator_Power : public EqOperator<float> {
protected:
    float Compute() const override;
};

// Boolean operators short-circuit: the right operand is evaluated only when it decides.
class EqOperator_And : public EqOperator<bool> {
protected:
    bool Compute() const override;
};
class EqOperator_Or : public EqOperator<bool> {
protected:
    bool Compute() const override;
};
/// Gives its left operand's value; wraps a level of the boolean form that has no operator.
class EqOperator_Identity : public EqOperator<bool> {
protected:
    bool Compute() const override;
};

/// The parser and the tree of one equation. The character classes and node factories are the
/// form's; the grammar, one level per bracket pair, is shared:
///     level   := prefix* operand [ operator prefix* operand ]
///     operand := number | name | opening-bracket level closing-bracket
/// Bracket kinds match each other, and a missing closing bracket at the end is accepted.
template <class T>
class DesignerEquation {
public:
    virtual ~DesignerEquation() = default;

    /// Parses `text` (space characters removed first; other blanks are errors) with `context`
    /// answering its variables. Deletes any earlier tree. False when the text is not accepted,
    /// including a parse that would yield no root and brackets nested more than 256 deep;
    /// owners discard the equation then.
    bool Parse(std::string_view text, EquationInterface<T>* context);

    /// The root of the tree, null until a parse succeeds.
    const EqElement<T>* GetRoot() const { return root_.get(); }

    /// The root's value; 0 or false without a root.
    T Evaluate() const { return root_ ? root_->Evaluate() : T{}; }

    /// True when the last parse left text unread: after the whole text's second operator (a+b+c
    /// reads as a+b) or after a closing bracket that closes nothing (a+b)c). Stored formulas are
    /// read so, but their authors rarely meant it.
    bool HasIgnoredText() const { return ignoredText_; }
    /// True when some level of the last parse met a second operator with no brackets around the
    /// first pair: at the top the rest is ignored, inside brackets the pair becomes the next
    /// operator's left side ((2+3*4) reads as ((2+3)*4), 20).
    bool HasOperatorChain() const { return operatorChain_; }

    virtual bool IsOpenBracket(char c) const;
    virtual bool IsCloseBracket(char c) const;
    virtual bool IsInfixOperator(char c) const = 0;
    virtual bool IsPrefixOperator(char c) const = 0;
    virtual bool IsNumberChar(char c) const = 0;
    virtual bool IsNameChar(char c) const;
    /// A new infix operator for the character, or null.
    virtual std::unique_ptr<EqOperator<T>> CreateOperator(char c) const = 0;
    /// A new prefix operator for the character, or null.
    virtual std::unique_ptr<EqUnaryOperator<T>> CreateUnaryOperator(char c) const = 0;
    virtual std::unique_ptr<EqElement<T>> CreateConstant(float value) const = 0;

private:
    struct Cursor;
    bool ParseLevel(Cursor& cursor, std::unique_ptr<EqElement<T>>& result);
    std::unique_ptr<EqElement<T>> ReadNumber(Cursor& cursor) const;
    std::unique_ptr<EqElement<T>> ReadName(Cursor& cursor, EquationInterface<T>* context) const;
    bool WrapInIdentity(std::unique_ptr<EqElement<T>>& operand, std::unique_ptr<EqUnaryOperator<T>>& prefix,
                        std::unique_ptr<EqElement<T>>& result) const;

    std::unique_ptr<EqElement<T>> root_;
    bool ignoredText_ = false;
    bool operatorChain_ = false;
};

class DesignerEquation_Algebra : public DesignerEquation<float> {
public:
    bool IsInfixOperator(char c) const override;
    bool IsPrefixOperator(char c) const override;
    bool IsNumberChar(char c) const override;
    std::unique_ptr<EqOperator<float>> CreateOperator(char c) const override;
    std::unique_ptr<EqUnaryOperator<float>> CreateUnaryOperator(char c) const override;
    std::unique_ptr<EqElement<float>> CreateConstant(float value) const override;
};

class DesignerEquation_Boolean : public DesignerEquation<bool> {
public:
    bool IsInfixOperator(char c) const override;
    bool IsPrefixOperator(char c) const override;
    bool IsNumberChar(char c) const override;
    std::unique_ptr<EqOperator<bool>> CreateOperator(char c) const override;
    std::unique_ptr<EqUnaryOperator<bool>> CreateUnaryOperator(char c) const override;
    /// True when the value is at least 0.00001 in size.
    std::unique_ptr<EqElement<bool>> CreateConstant(float value) const override;
};

extern template class DesignerEquation<float>;
extern template class DesignerEquation<bool>;

} // namespace GAME
