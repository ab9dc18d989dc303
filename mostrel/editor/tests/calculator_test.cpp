// The calculator's engine: key sequences and what the display shows.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "editor/calculator.h"
#include "mostrel/button.h"
#include "widget_fixture.h"

namespace mostrel::editor {
namespace {

// Drops leading and trailing blanks; a display of blanks only gives an empty string.
std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Keys: digits, ". E + - * / = ( ) ^", and named codes in braces.
std::string Keys(Calculator& c, const std::vector<int>& keys) {
    // Each key goes through CalcKey; after the sequence the display must still be exactly
    // kCalcDisplay characters wide, and the trimmed text is returned.
    for (int k : keys)
        CalcKey(c, k);
    EXPECT_EQ(c.display.size(), std::size_t(kCalcDisplay));
    return Trim(c.display);
}

// One-letter aliases for the operator and parenthesis keys keep each case on one line.
constexpr int P = kCalcPlus, M = kCalcMinus, T = kCalcTimes, D = kCalcDivide, Q = kCalcEquals,
              O = kCalcOpen, C = kCalcClose, E = kCalcE;
// The error text as it appears once the display is trimmed.
const std::string kError = "\x8E\x98\x88\x81\x8A\x80";

// Each case runs on a fresh engine. Operators apply strictly in the order they are keyed: in 2 + 3
// * 4 =, the * applies the pending + to give 5, and = gives 5 * 4 = 20. Parentheses are the only
// way to group: 2 + (3 * 4) = gives 14.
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

// Cases with a description that is printed on failure. In "memory times and divided by", memory 2
// times 3 gives 6, divided by 4 gives 1.5, which the recall shows.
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

// One engine for every step, so the degrees mode keyed once stays on through each result, while
// the inverse mode is cleared by the first result.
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
    // The untrimmed display centres the six-character error text between 7 and 8 blanks, 21 cells
    // in all.
    EXPECT_EQ(c.display, "       " + kError + "        ");
    // Digits, operators, = and clear-entry leave the error text; only clear-all brings back 0,
    // after which arithmetic works again.
    EXPECT_EQ(Keys(c, {5, P, 5, Q, kCalcClearEntry}), kError);
    EXPECT_EQ(Keys(c, {kCalcClearAll}), "0");
    EXPECT_EQ(Keys(c, {2, M, 5, Q}), "-3");
}

// Twelve opens stop at the last level, kCalcLevels - 1, and twelve closes go back to 0 and no
// further.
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
    // Thirty nines leave the display holding exactly kCalcDisplay nines with no blanks.
    for (int i = 0; i < 30; ++i)
        CalcKey(d, 9);
    EXPECT_EQ(d.display, std::string(kCalcDisplay, '9'));
}

class CalculatorWindowTest : public mostrel::testing::WidgetTest {};

TEST_F(CalculatorWindowTest, ButtonsSendTheirCodes) {
    // The resource text gives the window four buttons with the Act codes 7, 12, 16 and 30, and the
    // display's size.
    Start("Calc Buttons ms \"B7\" \"BPlus\" \"BEq\" \"BRad\"\nCalc TextRad s \"BRad\"\n"
          "*.Calc Region r 100 100 400 300\n*.Display DX i 21\n*.Display DY i 1\n"
          "*.B7 Act i 7\n*.BPlus Act i 12\n*.BEq Act i 16\n*.BRad Act i 30\n");
    // The engine behind the window is shared by every test, so it is reset before the window is
    // built and again after it is destroyed.
    Calc() = Calculator{};
    Control* frame = CalcWindowBuild();
    ASSERT_NE(frame, nullptr);
    std::map<std::string, Button*> buttons;
    // Buttons are found by their class name and kept under their instance names; exactly the four
    // listed must exist.
    for (Window* w = frame->first; w; w = w->next)
        if (std::string(w->context.class_name) == "BtnCalc")
            buttons[w->context.instance_name] = static_cast<Button*>(w);
    ASSERT_EQ(buttons.size(), 4u);
    // Calling a button's callback with its value stands for a press: B7, BPlus, B7, BEq must come
    // out as 7 + 7 =, shown as 14, and BRad turns degrees on.
    for (const char* name : {"B7", "BPlus", "B7", "BEq", "BRad"})
        buttons[name]->callback(buttons[name]->value);
    EXPECT_EQ(Trim(Calc().display), "14");
    EXPECT_TRUE(Calc().degrees);
    WindowDestroy(frame);
    Calc() = Calculator{};
}

// Buttons send their "Act" (0 when it has none); the degrees button is down
// exactly while the engine is in degrees: on a press, on a press the error
// state ignores, and when the window opens with degrees on.
TEST_F(CalculatorWindowTest, ButtonCodesAndTheDegreesLook) {
    // BNone has no Act and so sends 0; BFar sends 41, beyond the keys; BC sends 29, which clears
    // all.
    Start("Calc Buttons ms \"B1\" \"BNone\" \"BFar\" \"BDiv\" \"BEq\" \"BRad\" \"BC\"\n"
          "Calc TextRad s \"BRad\"\n"
          "*.Calc Region r 100 100 400 300\n*.Display DX i 21\n*.Display DY i 1\n"
          "*.B1 Act i 1\n*.BFar Act i 41\n*.BDiv Act i 15\n*.BEq Act i 16\n*.BRad Act i 30\n"
          "*.BC Act i 29\n");
    Calc() = Calculator{};
    Control* frame = CalcWindowBuild();
    ASSERT_NE(frame, nullptr);
    std::map<std::string, Button*> buttons;
    for (Window* w = frame->first; w; w = w->next)
        if (std::string(w->context.class_name) == "BtnCalc")
            buttons[w->context.instance_name] = static_cast<Button*>(w);
    auto press = [&](const char* name) { buttons[name]->callback(buttons[name]->value); };
    struct Step {
        const char* button;
        std::string shown;
        bool degrees_down;
    } steps[] = {
        {"B1", "1", false},    {"BNone", "10", false}, {"BFar", "10", false}, {"BRad", "10", true},
        {"BRad", "10", false}, {"BRad", "10", true},   {"BDiv", "10", true},  {"BNone", "0", true},
        {"BEq", kError, true}, {"BRad", kError, true}, {"B1", kError, true},  {"BC", "0", true},
    };
    // In the trace, BNone's 0 makes "1" into "10", BFar changes nothing, BRad toggles degrees.
    // After /, BNone's 0 is the divisor, so = gives the error; in that state BRad and B1 change
    // nothing and the degrees button stays down. BC brings back 0 with degrees still on.
    for (const Step& step : steps) {
        press(step.button);
        EXPECT_EQ(Trim(Calc().display), step.shown) << step.button;
        EXPECT_EQ(buttons["BRad"]->pressed != 0, step.degrees_down) << step.button;
        EXPECT_EQ(Calc().degrees, step.degrees_down) << step.button;
        // B1 is an ordinary key and must never stay pressed after a press.
        EXPECT_EQ(buttons["B1"]->pressed, 0) << step.button;
    }
    WindowDestroy(frame);
    // Opened again with degrees on, the button shows them.
    frame = CalcWindowBuild();
    ASSERT_NE(frame, nullptr);
    for (Window* w = frame->first; w; w = w->next)
        if (std::string(w->context.instance_name) == "BRad") {
            EXPECT_NE(static_cast<Button*>(w)->pressed, 0);
        }
    WindowDestroy(frame);
    Calc() = Calculator{};
}

TEST_F(CalculatorWindowTest, NoButtonsNoWindowAndTheStateStays) {
    // Resources with no button list: the build gives no window.
    Start("*.Calc Region r 100 100 400 300\n*.Display DX i 21\n*.Display DY i 1\n");
    Calc() = Calculator{};
    // Digits keyed before the failed build must survive it.
    CalcKey(Calc(), 4);
    CalcKey(Calc(), 2);
    EXPECT_EQ(CalcWindowBuild(), nullptr);
    EXPECT_EQ(Trim(Calc().display), "42");
    Calc() = Calculator{};
}

} // namespace
} // namespace mostrel::editor

namespace mostrel::editor {
namespace {

// The display as it stands: right-aligned in its 21 cells.
std::string Shown(const std::string& text) {
    // Pads on the left to the 21 cells the engine's display keeps, so expected texts compare with
    // the untrimmed display.
    return std::string(std::size_t(kCalcDisplay) - text.size(), ' ') + text;
}

// A key sequence: the display after each step that a user reads, and the
// memory where it matters.
struct KeyStep {
    std::vector<int> keys;
    // Steps with an empty text are keyed but not checked.
    std::string shown; // empty: not looked at
};
struct KeyRow {
    const char* what;
    std::vector<KeyStep> steps;
    // NAN marks a row whose memory is not compared; any other value must equal the memory exactly
    // after the last step.
    double memory = NAN; // NAN: not looked at
};

// Plays each row on an engine that starts as the program's does; seen gives
// what a step's text is compared with.
template <class Seen> void PlayKeyRows(std::span<const KeyRow> rows, Seen seen) {
    // Each row starts on a fresh engine, and its steps run one after another on that engine, so a
    // step sees the state left by the earlier ones; n numbers the steps from 1 for failure
    // messages.
    for (const KeyRow& row : rows) {
        Calculator c;
        int n = 0;
        for (const KeyStep& step : row.steps) {
            for (int k : step.keys)
                CalcKey(c, k);
            ++n;
            if (!step.shown.empty()) {
                EXPECT_EQ(seen(c.display), step.shown) << row.what << ", step " << n;
            }
        }
        if (!std::isnan(row.memory)) {
            EXPECT_EQ(c.memory, row.memory) << row.what;
        }
    }
}

// Key sequences as the display shows them, right-aligned.
TEST(CalculatorKeys, EachKeyAsTheUserSeesIt) {
    constexpr int P = kCalcPlus, M = kCalcMinus, T = kCalcTimes, D = kCalcDivide, Q = kCalcEquals,
                  O = kCalcOpen, C = kCalcClose, E = kCalcE, Pt = kCalcPoint, Inv = kCalcInverse,
                  Hyp = kCalcHyperbolic, Deg = kCalcDegrees, CA = kCalcClearAll;
    const std::string error = "       \x8E\x98\x88\x81\x8A\x80        ";
    // In "a full display takes no more", 25 ones leave 21 in the display, and = shows that
    // 21-digit number as 1.1111111111111E+20, with fourteen digits after the point.
    const KeyRow rows[] = {
        {"a digit at the start replaces the 0", {{{}, Shown("0")}, {{5}, Shown("5")}}},
        {"a digit after a result starts afresh", {{{7, Q, 1, 2, 3}, Shown("123")}}},
        {"a full display takes no more",
         {{std::vector<int>(25, 1), std::string(21, '1')}, {{Q}, Shown("1.1111111111111E+20")}}},
        {"one decimal point", {{{1, Pt, 5, Pt, 2}, Shown("1.52")}}},
        {"no point after E, one E", {{{1, E, 5, Pt, E, 6}, Shown("1E56")}}},
        {"the sign after E is the exponent's",
         {{{1, E, P, 3}, Shown("1E+3")}, {{Q}, Shown("1000")}}},
        {"after an exponent digit + adds", {{{1, E, 3, P, 1, Q}, Shown("1001")}}},
        {"a negative exponent", {{{2, E, M, 3, Q}, Shown("0.002")}}},
        {"no precedence", {{{2, P, 3, T}, Shown("5")}, {{4, Q}, Shown("20")}}},
        {"parentheses", {{{2, P, O, 3, T, 4, C}, Shown("12")}, {{Q}, Shown("14")}}},
        {"= closes the open levels", {{{2, P, O, 3, T, 4, Q}, Shown("14")}}},
        {"a close at level 0 completes and stays there",
         {{{2, P, 3, C}, Shown("5")}, {{T, 2, Q}, Shown("10")}}},
        {"a tenth ( keeps the operation pending at level 9",
         {{{O, O, O, O, O, O, O, O, O, 2, P, O, 3, Q}, Shown("5")}}},
        {"subtract", {{{7, M, 1, 0, Q}, Shown("-3")}}},
        {"divide", {{{1, D, 3, Q}, Shown("0.33333333333333")}}},
        {"power", {{{2, kCalcPower, 1, 0, Q}, Shown("1024")}}},
        {"= again repeats nothing", {{{2, P, 3, Q}, Shown("5")}, {{Q}, Shown("5")}}},
        {"= on a result takes it as the operand", {{{2, T, Q}, Shown("4")}}},
        {"- first subtracts from 0", {{{CA, M, 5, Q}, Shown("-5")}}},
        {"division by zero", {{{1, D, 0, Q}, error}}},
        {"the error takes no key but clear-all",
         {{{1, D, 0, Q, 5, P, kCalcMemRecall, Deg, kCalcClearEntry}, error}, {{CA}, Shown("0")}}},
        {"clear-all clears the memory",
         {{{7, kCalcMemSet, 1, D, 0, Q, CA}, Shown("0")}, {{kCalcMemRecall}, Shown("0")}},
         0},
        {"a digit after clear-all", {{{9, CA, 5}, Shown("5")}}},
        {"a digit after clear-entry", {{{9, kCalcClearEntry, 5}, Shown("5")}}},
        {"clear-entry keeps the pending operation",
         {{{2, P, 7, kCalcClearEntry, 3, Q}, Shown("5")}}},
        {"0 after a result", {{{5, Q, 0}, Shown("0")}, {{0}, Shown("0")}, {{7}, Shown("7")}}},
        {"0 after a result clears the inverse", {{{5, Q, Inv, 0, kCalcCos}, Shown("1")}}},
        {"0 after a result, then a point", {{{5, Q, 0, Pt}, Shown(".")}, {{5, Q}, Shown("0.5")}}},
        {"e to the x", {{{1, kCalcExp}, Shown("2.718281828459")}}},
        {"natural logarithm", {{{1, Inv, kCalcExp}, Shown("0")}}},
        {"10 to the x", {{{2, kCalcTenPow}, Shown("100")}}},
        {"decimal logarithm", {{{1, 0, 0, 0, Inv, kCalcTenPow}, Shown("3")}}},
        {"square root", {{{2, kCalcSqrt}, Shown("1.4142135623731")}}},
        {"square", {{{3, Inv, kCalcSqrt}, Shown("9")}}},
        {"logarithm of 0", {{{0, Inv, kCalcExp}, error}}},
        {"logarithm of -1", {{{1, kCalcNegate, Inv, kCalcTenPow}, error}}},
        {"root of -1", {{{1, kCalcNegate, kCalcSqrt}, error}}},
        {"30 degrees", {{{Deg, 3, 0, kCalcSin}, Shown("0.5")}, {{Inv, kCalcSin}, Shown("30")}}},
        {"inverse cosine and tangent in degrees",
         {{{Deg, 0, Inv, kCalcCos}, Shown("90")}, {{1, Inv, kCalcTan}, Shown("45")}}},
        {"hyperbolic sine takes no degrees", {{{Deg, Hyp, 1, kCalcSin}, Shown("1.1752011936438")}}},
        {"arc sine ignores hyperbolic",
         {{{0, Pt, 5, Hyp, Inv, kCalcSin}, Shown("0.5235987755983")}}},
        {"arc sine beyond 1", {{{2, Inv, kCalcSin}, error}}},
        {"radians at the start", {{{1, kCalcSin}, Shown("0.8414709848079")}}},
        {"a result clears the inverse",
         {{{Deg, 0, Pt, 5, Inv, kCalcSin}, Shown("30")},
          {{0, Pt, 5, kCalcSin}, Shown("0.0087265354983739")}}},
        {"memory set leaves the display", {{{5, kCalcMemSet}, Shown("5")}, {{3}, Shown("3")}}, 5},
        {"memory plus and minus show x",
         {{{5, kCalcMemSet, 2, kCalcMemAdd}, Shown("2")}, {{1, kCalcMemSub}, Shown("1")}},
         6},
        {"a recalled memory is what = takes",
         {{{6, kCalcMemSet, 3, kCalcMemRecall}, Shown("6")}, {{Q}, Shown("6")}}},
        {"pi is what = takes",
         {{{2, P, 5, kCalcPi}, Shown("3.1415926535898")}, {{Q}, Shown("5.1415926535898")}}},
        {"exchange", {{{3, kCalcMemSet, 5, kCalcSwap}, Shown("3")}}, 5},
        {"memory times", {{{6, kCalcMemSet, 2, kCalcMemTimes}, Shown("2")}}, 12},
        {"memory divided by 0", {{{6, kCalcMemSet, 0, kCalcMemDivide}, error}}},
        {"negate", {{{5, kCalcNegate}, Shown("-5")}}},
        {"reciprocal", {{{4, kCalcReciprocal}, Shown("0.25")}}},
        {"reciprocal of 0", {{{0, kCalcReciprocal}, error}}},
        {"overflow of a product", {{{1, E, 3, 0, 0, T, 1, E, 3, 0, 0, Q}, error}}},
        {"overflow of 10 to the x", {{{4, 0, 0, kCalcTenPow}, error}}},
        {"overflow of e to the x", {{{1, 0, 0, 0, kCalcExp}, error}}},
        {"a large result", {{{1, E, 1, 0, 0, Q}, Shown("1E+100")}}},
        {"a code beyond the keys", {{{4, 2, 41}, Shown("42")}}},
    };
    // The display is compared as it stands, blanks included.
    PlayKeyRows(rows, [](const std::string& display) { return display; });
    // The tenth and further opens stay at level 9; the error state takes no mode.
    Calculator c;
    // After twelve opens the level holds at kCalcLevels - 1; the degrees key keyed after 1 / 0 =
    // arrives in the error state and leaves degrees off.
    for (int i = 0; i < 12; ++i)
        CalcKey(c, O);
    EXPECT_EQ(c.level, kCalcLevels - 1);
    for (int k : {1, D, 0, Q, Deg})
        CalcKey(c, k);
    EXPECT_TRUE(c.error);
    EXPECT_FALSE(c.degrees);
}

} // namespace
} // namespace mostrel::editor

namespace mostrel::editor {
namespace {

// More sequences as a user keys them: number formats, operand order, the
// parenthesis levels, each function and mode, the memory keys and the
// errors; the display after each step, trimmed ("!" is the error text).
TEST(CalculatorKeys, SequencesThroughEveryKey) {
    // Aliases for this table's keys; Pow and the memory keys are added here.
    constexpr int P = kCalcPlus, M = kCalcMinus, T = kCalcTimes, D = kCalcDivide, Q = kCalcEquals,
                  O = kCalcOpen, C = kCalcClose, E = kCalcE, Pt = kCalcPoint, Inv = kCalcInverse,
                  Hyp = kCalcHyperbolic, Deg = kCalcDegrees, CA = kCalcClearAll, Neg = kCalcNegate,
                  Pow = kCalcPower, MS = kCalcMemSet, MR = kCalcMemRecall;
    // Expected texts are trimmed. In "a chain", each operator applies the pending one: 1 + 2 +
    // shows 3, 3 + shows 6, 4 = shows 10. In "a result is kept whole", 1 / 3 = followed by * 3 =
    // gives 1, not the 0.99999999999999 the shown digits would give.
    const KeyRow rows[] = {
        {"two thirds", {{{2, D, 3, Q}, "0.66666666666667"}}},
        {"a large result", {{{1, E, 2, 0, Q}, "1E+20"}}},
        {"small results", {{{1, E, M, 5, Q}, "1E-05"}, {{1, E, M, 4, Q}, "0.0001"}}},
        {"fifteen digits",
         {{{1, E, 1, 5, Q}, "1E+15"}, {std::vector<int>(14, 9), ""}, {{Q}, "99999999999999"}}},
        {"the widest value fills the display",
         {{{1, Pt, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, E, 1, 0, 0, Neg},
           "-1.2345678901235E+100"}}},
        {"10 to the half", {{{0, Pt, 5, kCalcTenPow}, "3.1622776601684"}}},
        {"codes beyond the keys", {{{5, Q, 41, 255}, "5"}}},
        {"zeros inside a number", {{{1, 0, 0}, "100"}}},
        {"21 digits read as one number",
         {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2},
           "123456789012345678901"},
          {{Q}, "1.2345678901235E+20"}}},
        {"a point first after a result", {{{2, P, 3, Q, Pt, 5}, ".5"}, {{Q}, "0.5"}}},
        {"no point right after E", {{{1, E, Pt, 3}, "1E3"}}},
        {"E after the fraction", {{{1, Pt, 5, E, 2, Q}, "150"}}},
        {"a negative exponent", {{{1, E, M, 3}, "1E-3"}, {{Q}, "0.001"}}},
        {"after an exponent digit - subtracts", {{{1, E, 3, M, 1, Q}, "999"}}},
        {"E alone reads as nothing", {{{CA, E, 3, Q}, "0"}}},
        {"a point alone reads as nothing", {{{CA, Pt, Q}, "0"}}},
        {"operands in order",
         {{{7, M, 2, Q}, "5"},
          {{6, T, 7, Q}, "42"},
          {{8, D, 2, Q}, "4"},
          {{2, M, 7, Q}, "-5"},
          {{2, D, 8, Q}, "0.25"}}},
        {"the base first", {{{1, 0, Pow, 2, Q}, "100"}}},
        {"= alone", {{{5, Q}, "5"}}},
        {"two operators: the first applies to the shown value", {{{2, P, T, 3, Q}, "12"}}},
        {"a chain", {{{1, P, 2, P}, "3"}, {{3, P}, "6"}, {{4, Q}, "10"}}},
        {"tenths", {{{0, Pt, 1, P, 0, Pt, 2, Q}, "0.3"}}},
        {"negate while typing ends the entry", {{{1, 2, Neg}, "-12"}, {{3}, "3"}}},
        {"negate in the exponent negates the number", {{{1, E, 5, Neg}, "-100000"}}},
        {"a product in parentheses", {{{2, T, O, 3, P, 4, C, Q}, "14"}}},
        {"a close at level 0 after =",
         {{{2, T, O, 3, P, 4, Q}, "14"}, {{C}, "14"}, {{P, 1, Q}, "15"}}},
        {"opens past the tenth level",
         {{{O, O, O, O, O, O, O, O, O, O, O, O, 2, P, 3, C}, "5"}, {{Q}, "5"}}},
        {"a new level starts with no operation", {{{2, P, O, 5, C, Q}, "7"}}},
        {"clear-all leaves the levels", {{{O, O, 2, P, CA, 3, C, Q}, "3"}}},
        {"natural logarithm of 10", {{{1, 0, Inv, kCalcExp}, "2.302585092994"}}},
        {"sine of pi in radians", {{{kCalcPi, kCalcSin}, "1.2246467991474E-16"}}},
        {"0 after a result clears the inverse",
         {{{Deg, 5, Q, Inv, 0, Pt, 5, kCalcSin}, "0.0087265354983739"},
          {{Inv, Pt, 5, kCalcSin}, "30"}}},
        {"cosine and tangent in degrees",
         {{{Deg, 6, 0, kCalcCos}, "0.5"}, {{4, 5, kCalcTan}, "1"}}},
        {"tangent of 90 degrees", {{{Deg, 9, 0, kCalcTan}, "1.6331239353195E+16"}}},
        {"arc tangent in radians", {{{1, Inv, kCalcTan}, "0.78539816339745"}}},
        {"hyperbolic cosine and tangent",
         {{{1, Hyp, kCalcCos}, "1.5430806348152"}, {{1, Hyp, kCalcTan}, "0.76159415595576"}}},
        {"a result clears the inverse",
         {{{0, Pt, 5, Inv, kCalcSin}, "0.5235987755983"}, {{Pt, 5, kCalcSin}, "0.4794255386042"}}},
        {"an operation clears the inverse",
         {{{CA, Inv, 2, P, Pt, 5, kCalcSin}, "0.4794255386042"}}},
        {"inverse twice", {{{0, Pt, 5, Inv, Inv, kCalcSin}, "0.4794255386042"}}},
        {"degrees stay",
         {{{Deg, 3, 0, kCalcSin, Q}, "0.5"},
          {{3, 0, kCalcSin}, "0.5"},
          {{Deg, 9, 0, kCalcSin}, "0.89399666360056"}}},
        {"clear-all keeps degrees", {{{Deg, CA, 3, 0, kCalcSin}, "0.5"}}},
        {"memory set reads the entry", {{{CA, 5, MS, MR}, "5"}}},
        {"memory set after a result", {{{2, P, 3, Q, MS}, "5"}, {{9, MR}, "5"}}},
        {"memory minus", {{{1, 0, MS, 4, kCalcMemSub, MR}, "6"}}},
        {"memory divided by x", {{{1, 2, MS, 4, kCalcMemDivide, MR}, "3"}}},
        {"exchange", {{{3, MS, 7, kCalcSwap}, "3"}, {{MR}, "7"}}},
        {"clear-entry keeps the memory", {{{5, MS, kCalcClearEntry, MR}, "5"}}},
        {"0 / 0", {{{0, D, 0, Q}, "!"}}},
        {"decimal logarithm of 0", {{{0, Inv, kCalcTenPow}, "!"}}},
        {"arc cosine beyond 1", {{{2, Inv, kCalcCos}, "!"}}},
        {"overflow of a product", {{{1, E, 3, 0, 8, T, 1, 0, Q}, "!"}}},
        {"negative base, fraction power", {{{8, Neg, Pow, 0, Pt, 5, Q}, "!"}}},
        {"negative base, whole power", {{{2, Neg, Pow, 2, Q}, "4"}}},
        {"0 to a negative power", {{{0, Pow, 1, Neg, Q}, "!"}}},
        {"underflow is 0", {{{1, 0, 0, 0, Neg, kCalcExp}, "0"}}},
        {"overflow inside a chain",
         {{{1, E, 3, 0, 8, P, 1, E, 3, 0, 8, T}, "!"}, {{1, 0, Q, CA}, "0"}}},
        {"a fresh memory is 0", {{{MR, Q}, "0"}}},
        {"levels inside levels", {{{2, P, O, 3, T, O, 4, M, 1, C, C, Q}, "11"}}},
        {"a result is kept whole, not as shown",
         {{{1, D, 3, Q}, "0.33333333333333"}, {{T, 3, Q}, "1"}}},
        {"codes outside the keys leave the entry going", {{{1, 41, 1000, -1, 2}, "12"}}},
        {"fourteen digits before the exponent form", {{{1, E, 1, 4, Q}, "1E+14"}}},
        {"a result clears the hyperbolic mode",
         {{{1, Hyp, kCalcSin}, "1.1752011936438"}, {{1, kCalcSin}, "0.8414709848079"}}},
        {"typing keeps the inverse", {{{2, P, 3, Q, Inv, 1, kCalcExp}, "0"}}},
        {"the modes do not end the entry", {{{1, Inv, 2}, "12"}, {{Hyp, Deg, 3}, "123"}}},
        {"0 after an operation is the operand 0", {{{5, P, 0}, "0"}, {{0}, "0"}, {{3, Q}, "8"}}},
        {"0 after a result clears the hyperbolic mode",
         {{{2, Q, Hyp, 0}, "0"}, {{1, kCalcSin}, "0.8414709848079"}}},
        {"one sign after E, then the signs are operations",
         {{{1, E, P}, "1E+"}, {{M}, "1"}, {{2, Q}, "-1"}, {{1, E, M, P, 2, Q}, "3"}}},
        {"inverse cosine and tangent ignore the hyperbolic mode",
         {{{0, Pt, 5, Inv, Hyp, kCalcCos}, "1.0471975511966"},
          {{0, Pt, 5, Inv, Hyp, kCalcTan}, "0.46364760900081"}}},
        {"hyperbolic twice", {{{1, Hyp, Hyp, kCalcSin}, "0.8414709848079"}}},
        {"memory set leaves the typed text",
         {{{1, Pt, 5, 0, MS}, "1.50"}, {{2}, "2"}, {{MR}, "1.5"}}},
        {"memory set in a sum takes the typed number",
         {{{2, P, 7, MS}, "7"}, {{Q}, "9"}, {{MR, Q}, "7"}}},
        {"clear-all drops the pending operation", {{{2, P, 3, CA, 4, Q}, "4"}}},
        {"clear-all clears the inverse", {{{Inv, CA, 1, kCalcExp}, "2.718281828459"}}},
        {"a point after clear-entry", {{{1, Pt, 5, kCalcClearEntry, Pt, 5, Q}, "0.5"}}},
        {"an open parenthesis leaves the entry going", {{{5, O, 2}, "52"}, {{P, 3, C, Q}, "55"}}},
        {"arc sine at and beyond 1",
         {{{1, Inv, kCalcSin}, "1.5707963267949"},
          {{CA, 1, Pt, 0, 0, 0, 0, 0, 0, 1, Inv, kCalcSin}, "!"}}},
        {"the last e to the x",
         {{{7, 0, 9, kCalcExp}, "8.218407461555E+307"}, {{7, 1, 0, kCalcExp}, "!"}}},
        {"the last 10 to the x",
         {{{3, 0, 8, kCalcTenPow}, "1E+308"}, {{3, 0, 9, kCalcTenPow}, "!"}}},
        {"a typed exponent out of range", {{{1, E, 9, 9, 9, Q}, "!"}}},
        {"a number cut short after E reads as far as it goes",
         {{{1, E, Q}, "1"}, {{2, P, E, Q}, "2"}}},
        {"levels past the tenth come back to the outer operation",
         {{{1, P, O, O, O, O, O, O, O, O, O, O, O, O, 2, C, C, C, C, C, C, C, C, C, T, 5, Q},
           "15"}}},
    };
    // Trims the display and maps the error text to "!", so rows can write errors briefly.
    PlayKeyRows(rows, [](const std::string& display) {
        const std::string shown = Trim(display);
        return shown == "\x8E\x98\x88\x81\x8A\x80" ? std::string("!") : shown;
    });
}

// A mathematics error is the error state without a message; what a key
// raises stays inside it and the caller's own flags come back.
TEST(CalculatorKeys, MathErrorsStayInsideTheEngine) {
    Calculator c;
    // CalcMathError returns 1 and puts the engine into the error state, so the following 6 is
    // ignored and the 5 stays, right-aligned behind 20 blanks.
    CalcKey(c, 5);
    EXPECT_EQ(CalcMathError(c), 1);
    EXPECT_TRUE(c.error);
    CalcKey(c, 6);
    EXPECT_EQ(c.display, std::string(20, ' ') + "5");
    CalcKey(c, kCalcClearAll);
    EXPECT_FALSE(c.error);

    // Underflow is raised before the keys, and the arc sine of 2 then fails inside the engine.
    // Afterwards the floating-point flags must be exactly the caller's underflow, with nothing the
    // key raised left set.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_UNDERFLOW);
    for (int k : {2, int(kCalcInverse), int(kCalcSin)})
        CalcKey(c, k);
    EXPECT_TRUE(c.error);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_UNDERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// In the error state no key but clear-all changes anything.
TEST(CalculatorKeys, ErrorIgnoresEveryOtherKey) {
    // Every code from 0 to 40 except clear-all is tried on its own fresh engine.
    for (int code = 0; code <= 40; ++code) {
        if (code == kCalcClearAll)
            continue;
        Calculator c;
        // 7 goes to memory, degrees and inverse are switched on, then 1 / 0 = gives the error
        // state.
        for (int k : {7, int(kCalcMemSet), int(kCalcDegrees), int(kCalcInverse), 1,
                      int(kCalcDivide), 0, int(kCalcEquals)})
            CalcKey(c, k);
        ASSERT_TRUE(c.error);
        const Calculator before = c;
        CalcKey(c, code);
        // The display, the memory of 7, level 0, degrees and the inverse flag as it stood must all
        // come through the key unchanged.
        EXPECT_EQ(c.display, before.display) << code;
        EXPECT_EQ(c.memory, 7) << code;
        EXPECT_EQ(c.level, 0) << code;
        EXPECT_TRUE(c.degrees) << code;
        EXPECT_EQ(c.inverse, before.inverse) << code;
        EXPECT_TRUE(c.error) << code;
    }
}

} // namespace
} // namespace mostrel::editor
