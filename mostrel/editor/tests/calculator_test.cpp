// The calculator's engine: key sequences and what the display shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/calculator.h"
#include "mostrel/button.h"
#include "widget_fixture.h"

namespace mostrel::editor {
namespace {

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Keys: digits, ". E + - * / = ( ) ^", and named codes in braces.
std::string Keys(Calculator& c, const std::vector<int>& keys) {
    for (int k : keys)
        CalcKey(c, k);
    EXPECT_EQ(c.display.size(), std::size_t(kCalcDisplay));
    return Trim(c.display);
}

constexpr int P = kCalcPlus, M = kCalcMinus, T = kCalcTimes, D = kCalcDivide, Q = kCalcEquals,
              O = kCalcOpen, C = kCalcClose, E = kCalcE;
const std::string kError = "\x8E\x98\x88\x81\x8A\x80";

TEST(CalculatorTest, KeySequences) {
    struct Case {
        std::vector<int> keys;
        std::string shown;
    } cases[] = {
        {{2, P, 3, T, 4, Q}, "20"}, // strictly left to right
        {{2, P, O, 3, T, 4, C, Q}, "14"},
        {{1, E, P, 3, Q}, "1000"}, // the sign after E is the exponent's
        {{1, E, 3, P, 1, Q}, "1001"},
        {{1, kCalcPoint, 5, kCalcPoint, 2, Q}, "1.52"}, // one point only
        {{2, kCalcPower, 1, 0, Q}, "1024"},
        {{9, kCalcSqrt}, "3"},
        {{3, kCalcInverse, kCalcSqrt}, "9"},
        {{1, kCalcInverse, kCalcExp}, "0"},
        {{2, kCalcTenPow}, "100"},
        {{4, kCalcReciprocal}, "0.25"},
        {{5, kCalcNegate}, "-5"},
        {{5, kCalcMemSet, 3, kCalcMemAdd, kCalcMemRecall}, "8"},
        {{5, kCalcMemSet, 2, kCalcSwap}, "5"},
        {{kCalcPi}, "3.1415926535898"},
        {{1, D, 0, Q}, kError},
        {{0, kCalcInverse, kCalcExp}, kError},
        {{2, kCalcInverse, kCalcSin}, kError},
        {{7, Q, 0}, "0"},    // 0 after a result
        {{7, Q, 0, 5}, "5"}, // and the next digit replaces it
        {{8, 8, kCalcClearEntry, 3, P, 1, Q}, "4"},
    };
    for (const auto& c : cases) {
        Calculator calc;
        EXPECT_EQ(Keys(calc, c.keys), c.shown);
    }
}

TEST(CalculatorTest, EntriesModesAndMemory) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::string shown;
    } cases[] = {
        {"the exponent's sign is typed", {1, E, P, 3}, "1E+3"},
        {"a second E is ignored", {1, E, E, 2}, "1E2"},
        {"hyperbolic sine", {1, kCalcHyperbolic, kCalcSin}, "1.1752011936438"},
        {"the inverse ignores the hyperbolic mode",
         {0, kCalcPoint, 5, kCalcHyperbolic, kCalcInverse, kCalcSin},
         "0.5235987755983"},
        {"overflow", {1, E, 3, 0, 0, kCalcExp}, kError},
        {"memory times and divided by",
         {2, kCalcMemSet, 3, kCalcMemTimes, 4, kCalcMemDivide, kCalcMemRecall},
         "1.5"},
        {"the exchange keeps the other in memory",
         {7, kCalcMemSet, 2, kCalcSwap, kCalcMemRecall},
         "2"},
        {"a code beyond the keys does nothing", {4, 2, 41}, "42"},
        {"hyperbolic sine takes no degrees",
         {kCalcDegrees, 1, kCalcHyperbolic, kCalcSin},
         "1.1752011936438"},
        {"a closing parenthesis at the outer level completes its operation", {2, P, 3, C}, "5"},
        {"and leaves nothing pending", {2, P, 3, C, Q}, "5"},
    };
    for (const auto& c : cases) {
        Calculator calc;
        EXPECT_EQ(Keys(calc, c.keys), c.shown) << c.what;
    }
}

TEST(CalculatorTest, DegreesAndHyperbolic) {
    Calculator c;
    CalcKey(c, kCalcDegrees);
    EXPECT_EQ(Keys(c, {3, 0, kCalcSin}), "0.5");
    EXPECT_EQ(Keys(c, {0, kCalcPoint, 5, kCalcInverse, kCalcSin}), "30");
    EXPECT_FALSE(c.inverse); // a result clears the modes
    // The hyperbolic functions take no degrees.
    EXPECT_EQ(Keys(c, {0, kCalcHyperbolic, kCalcCos}), "1");
    EXPECT_EQ(Keys(c, {1, kCalcInverse, kCalcTan}), "45");
}

TEST(CalculatorTest, ErrorStateTakesOnlyClearAll) {
    Calculator c;
    Keys(c, {1, D, 0, Q});
    ASSERT_TRUE(c.error);
    EXPECT_EQ(c.display, "       " + kError + "        ");
    EXPECT_EQ(Keys(c, {5, P, 5, Q, kCalcClearEntry}), kError);
    EXPECT_EQ(Keys(c, {kCalcClearAll}), "0");
    EXPECT_EQ(Keys(c, {2, M, 5, Q}), "-3");
}

TEST(CalculatorTest, ParenthesesStopAtTheTenthLevel) {
    Calculator c;
    for (int i = 0; i < 12; ++i)
        CalcKey(c, O);
    EXPECT_EQ(c.level, kCalcLevels - 1);
    for (int i = 0; i < 12; ++i)
        CalcKey(c, C);
    EXPECT_EQ(c.level, 0);
    // A full display takes no more digits.
    Calculator d;
    for (int i = 0; i < 30; ++i)
        CalcKey(d, 9);
    EXPECT_EQ(d.display, std::string(kCalcDisplay, '9'));
}

class CalculatorWindowTest : public mostrel::testing::WidgetTest {};

TEST_F(CalculatorWindowTest, ButtonsSendTheirCodes) {
    Start("Calc Buttons ms \"B7\" \"BPlus\" \"BEq\" \"BRad\"\nCalc TextRad s \"BRad\"\n"
          "*.Calc Region r 100 100 400 300\n*.Display DX i 21\n*.Display DY i 1\n"
          "*.B7 Act i 7\n*.BPlus Act i 12\n*.BEq Act i 16\n*.BRad Act i 30\n");
    Calc() = Calculator{};
    Control* frame = CalcWindowBuild();
    ASSERT_NE(frame, nullptr);
    std::map<std::string, Button*> buttons;
    for (Window* w = frame->first; w; w = w->next)
        if (std::string(w->context.class_name) == "BtnCalc")
            buttons[w->context.instance_name] = static_cast<Button*>(w);
    ASSERT_EQ(buttons.size(), 4u);
    for (const char* name : {"B7", "BPlus", "B7", "BEq", "BRad"})
        buttons[name]->callback(buttons[name]->value);
    EXPECT_EQ(Trim(Calc().display), "14");
    EXPECT_TRUE(Calc().degrees);
    WindowDestroy(frame);
    Calc() = Calculator{};
}

TEST_F(CalculatorWindowTest, NoButtonsNoWindowAndTheStateStays) {
    Start("*.Calc Region r 100 100 400 300\n*.Display DX i 21\n*.Display DY i 1\n");
    Calc() = Calculator{};
    CalcKey(Calc(), 4);
    CalcKey(Calc(), 2);
    EXPECT_EQ(CalcWindowBuild(), nullptr);
    EXPECT_EQ(Trim(Calc().display), "42");
    Calc() = Calculator{};
}

} // namespace
} // namespace mostrel::editor
