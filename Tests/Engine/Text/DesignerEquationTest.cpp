/*
 * The tests parse short formulas into a tree, evaluate it and compare the result with values
 * worked out by hand. Variables come from a context that is handed to Parse and asked again when
 * the tree is evaluated. The float form needs an operator on each bracket level, while the boolean
 * form also accepts a lone operand. A formula may be accepted although part of it is dropped, so
 * the float tests check the two flags for that next to the value.
 */
#include "Engine/Text/DesignerEquation.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace GAME {
namespace {

// Serves both variable interfaces from one template: Base is the interface to implement and T the
// type of its values. An unknown name returns false and leaves the caller's value untouched. How
// that false is turned into a result is up to the equation, as the last test shows.
template <class Base, class T>
class MapContext : public Base {
public:
    explicit MapContext(std::map<std::string, T> values) : values_(std::move(values)) {}
    bool GetVariable(const std::string& name, T& value) override {
        const auto found = values_.find(name);
        if (found == values_.end()) {
            return false;
        }
        value = found->second;
        return true;
    }

private:
    std::map<std::string, T> values_;
};

using AlgebraContext = MapContext<EquationInterface_Algebra, float>;
using BooleanContext = MapContext<EquationInterface_Boolean, bool>;

TEST(DesignerEquation, AlgebraValuesWorkedOutByHand) {
    // Each name has a different value, so a formula that reads the wrong variable gives a visibly
    // different result.
    AlgebraContext context({{"x", 4.0f}, {"level", 3.0f}, {"itemLevel", 7.0f}});
    struct Case {
        const char* text;
        float expected;
        bool ignoredText = false;
        bool operatorChain = false;
    };
    // In "(2+3*4)" the level stops after 2+3 = 5, and that 5 becomes the left operand of "*4",
    // giving 20. "level2*3" gives 2*3 = 6, where the value of level would have given 3*3 = 9. In
    // "item Level+1" the blank inside the name is dropped, so itemLevel is read: 7+1 = 8.
    const Case cases[] = {
        {"2+3", 5.0f},
        {"(2+3)*4", 20.0f},
        {"2+3*4", 5.0f, true, true}, // one operator per level: "*4" is dropped
        {"2+(3*4)", 14.0f},
        {"1+2+3", 3.0f, true, true},
        {"(2+3*4)", 20.0f, false, true}, // inside brackets the stopped level becomes the next left operand
        {"2*3)+1", 6.0f, true},          // nothing is read after a bracket that closes nothing
        {"7+0", 7.0f},
        {"0-5", -5.0f},
        {"2.5*2", 5.0f},
        {"x^0.5", 2.0f},
        {"2^10", 1024.0f},
        {"x/8", 0.5f},
        {"level2*3", 6.0f}, // the number replaces the name as the operand
        {"[x+1)*2", 10.0f}, // bracket kinds match each other
        {"2*(x+1", 10.0f},  // a missing closing bracket at the end is accepted
        {"item Level+1", 8.0f},
        {"((x-1)*(x+1))/5", 3.0f},
    };
    for (const Case& c : cases) {
        DesignerEquation_Algebra equation;
        // ASSERT_TRUE leaves the test on failure, which keeps the next line from using the null
        // root that a refused formula leaves behind.
        ASSERT_TRUE(equation.Parse(c.text, &context)) << c.text;
        EXPECT_FLOAT_EQ(equation.GetRoot()->Evaluate(), c.expected) << c.text;
        EXPECT_EQ(equation.HasIgnoredText(), c.ignoredText) << c.text;
        EXPECT_EQ(equation.HasOperatorChain(), c.operatorChain) << c.text;
    }
}

TEST(DesignerEquation, DivisionByZeroPassesInfinityOn) {
    AlgebraContext context({{"x", 4.0f}});
    DesignerEquation_Algebra equation;
    // A zero divisor is no parse error. The division is carried out on floats, so 4/0 comes out as
    // positive infinity and reaches the caller.
    ASSERT_TRUE(equation.Parse("x/0", &context));
    EXPECT_EQ(equation.Evaluate(), std::numeric_limits<float>::infinity());
}

TEST(DesignerEquation, AlgebraRefusals) {
    AlgebraContext context({{"x", 4.0f}});
    // A minus is read as an operator between two operands and not as a sign, so "-5" and "2+-5"
    // are refused, while "0-5" is fine. "[x+1)" fails because it stands alone on its level, not
    // because its brackets differ: "[x+1)*2" is accepted. A tab is refused where a blank would be
    // passed over.
    const char* refused[] = {
        "",    "7", "x",   "(2+3)", "-5", "*2",   "2+",   "2+-5", "()",    "2+()",
        "2#3", ")", ")+2", "2+\t3", "(",  "2+(3", "x+()", "!x+1", "[x+1)",
    };
    for (const char* text : refused) {
        DesignerEquation_Algebra equation;
        EXPECT_FALSE(equation.Parse(text, &context)) << text;
        // A refused formula leaves no tree, and Evaluate must cope with that by returning 0.
        EXPECT_EQ(equation.GetRoot(), nullptr) << text;
        EXPECT_EQ(equation.Evaluate(), 0.0f) << text;
    }
}

// The float form has no identity operator, so a level holding a single operand is refused: a
// formula wholly in brackets is such a level, however deep, while brackets beside an operator
// are read. There are no functions: a name followed by a bracket is a name and then a lone level.
TEST(DesignerEquation, ParenthesisedAlgebraForms) {
    AlgebraContext context({{"x", 4.0f}, {"defensiveAbilityDV", 10.0f}});
    // Each bracket here holds an operator of its own and stands beside another one. For
    // "(((x+1)*2)-1)*3" with x = 4 the steps are 5, 10, 9 and 27. "(x^0.5)*(x/8)" is 2 * 0.5 = 1.
    const std::pair<const char*, float> accepted[] = {
        {"(defensiveAbilityDV+40)*1", 50.0f},
        {"0+(defensiveAbilityDV+40)", 50.0f},
        {"(x+1)*(2+3)", 25.0f},
        {"((x+1)*(x-1))+0", 15.0f},
        {"(((x+1)*2)-1)*3", 27.0f},
        {"x^(1/2)", 2.0f},
        {"(x^0.5)*(x/8)", 1.0f},
    };
    for (const auto& [text, expected] : accepted) {
        DesignerEquation_Algebra equation;
        ASSERT_TRUE(equation.Parse(text, &context)) << text;
        EXPECT_FLOAT_EQ(equation.Evaluate(), expected) << text;
    }
    // "(x)+1" fails although an operator follows, because the level inside the brackets holds just
    // x. "[(x+1)]*2" fails for the same reason one level further out: the square brackets hold a
    // single operand.
    const char* refused[] = {
        "(defensiveAbilityDV+40)",
        "((defensiveAbilityDV+40))",
        "[x+40]",
        "(x)+1",
        "((x))",
        "[(x+1)]*2",
        "sqrt(x)",
        "max(x,40)",
        "x*sqrt(x)",
    };
    for (const char* text : refused) {
        DesignerEquation_Algebra equation;
        EXPECT_FALSE(equation.Parse(text, &context)) << text;
    }
}

TEST(DesignerEquation, NumbersFitTheirBuffer) {
    AlgebraContext context({});
    DesignerEquation_Algebra equation;
    // 62 zeros and the 1 make a number of 63 characters, the longest that is accepted. One more
    // zero makes 64, and the whole formula is refused rather than the number being cut.
    EXPECT_TRUE(equation.Parse(std::string(62, '0') + "1*2", &context));
    EXPECT_EQ(equation.Evaluate(), 2.0f);
    EXPECT_FALSE(equation.Parse(std::string(63, '0') + "1*2", &context));
}

TEST(DesignerEquation, DeepNestingIsRefusedBeforeTheStackRunsOut) {
    AlgebraContext context({});
    std::string chain;
    // Each round opens one more level and adds 1 to the result. 200 rounds and the final 1+1 give
    // 200 + 2 = 202.
    for (int i = 0; i < 200; ++i) {
        chain += "1+(";
    }
    DesignerEquation_Algebra equation;
    ASSERT_TRUE(equation.Parse(chain + "1+1", &context)); // closing brackets may be left off at the end
    EXPECT_EQ(equation.Evaluate(), 202.0f);
    // This brings the chain to 300 levels. The depth limit therefore lies somewhere from 200 up to
    // 299 levels, and the test does not pin it down further.
    for (int i = 0; i < 100; ++i) {
        chain += "1+(";
    }
    EXPECT_FALSE(equation.Parse(chain + "1+1", &context));
    // Here the brackets follow each other with no operand between them, so the depth has to be
    // checked on this path as well.
    EXPECT_FALSE(equation.Parse(std::string(100000, '(') + "1+1", &context));
}

TEST(DesignerEquation, NewParseReplacesTheTree) {
    AlgebraContext context({});
    DesignerEquation_Algebra equation;
    ASSERT_TRUE(equation.Parse("1+1", &context));
    // A refused parse on an equation already in use must also discard the tree of "1+1". Otherwise
    // the caller would go on evaluating the old formula.
    EXPECT_FALSE(equation.Parse(")", &context));
    EXPECT_EQ(equation.GetRoot(), nullptr);
    ASSERT_TRUE(equation.Parse("2*3", &context));
    EXPECT_EQ(equation.Evaluate(), 6.0f);
}

TEST(DesignerEquation, BooleanValuesWorkedOutByHand) {
    BooleanContext context({{"a", true}, {"b", false}});
    struct Case {
        const char* text;
        bool expected;
    };
    // With a true and b false, "a&b|a" would be true under either grouping. The expected false
    // shows that reading stops after a&b. A second "!" does not cancel the first, so "!!a" is
    // false. "10" counts as true, but "2" is refused further down.
    const Case cases[] = {
        {"1", true},    {"0", false},       {"10", true},    {"a", true},      {"(b)", false},
        {"a&b", false}, {"a|b", true},      {"!a&b", false}, {"!(a&b)", true}, {"!!a", false},
        {"b|!b", true}, {"!b&(a|b)", true}, {"[a&1)", true}, {"a&b|a", false},
    };
    for (const Case& c : cases) {
        DesignerEquation_Boolean equation;
        ASSERT_TRUE(equation.Parse(c.text, &context)) << c.text;
        EXPECT_EQ(equation.GetRoot()->Evaluate(), c.expected) << c.text;
    }
    // As in the float form, an operator needs its operands: "&a", "a|" and "a|&b" are refused. So
    // is "a+b", whose operator belongs to the other form.
    for (const char* text : {"", "&a", "a|", "a|&b", "2", "a+b", "()", ")a"}) {
        DesignerEquation_Boolean equation;
        EXPECT_FALSE(equation.Parse(text, &context)) << text;
    }
}

TEST(DesignerEquation, UnknownVariablesAreLoggedAtEveryEvaluation) {
    Testing::LogCapture log;
    BooleanContext context({{"a", true}, {"b", false}});
    DesignerEquation_Boolean shortCircuit;
    // Parsing succeeds with a name the context does not know. The name is looked up when its
    // operand is evaluated, and here b = false already settles the "&".
    ASSERT_TRUE(shortCircuit.Parse("b&missing", &context));
    EXPECT_FALSE(shortCircuit.Evaluate());
    ASSERT_TRUE(shortCircuit.Parse("a|missing", &context));
    EXPECT_TRUE(shortCircuit.Evaluate());
    EXPECT_TRUE(log.Lines().empty()); // the right side was never asked

    AlgebraContext numbers({{"x", 4.0f}});
    DesignerEquation_Algebra equation;
    ASSERT_TRUE(equation.Parse("x+gold", &numbers));
    // The unknown name counts as 0, so the sum is 4 + 0. Evaluating twice must give two log lines,
    // which shows that the failed lookup is neither remembered nor reported by Parse.
    EXPECT_EQ(equation.Evaluate(), 4.0f);
    EXPECT_EQ(equation.Evaluate(), 4.0f);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Designer variable 'gold' not found in parent");
    EXPECT_EQ(lines[0].level, LogLevel::Error);
}

} // namespace
} // namespace GAME
