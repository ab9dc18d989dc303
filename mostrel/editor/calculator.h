#pragma once
// The pocket calculator: an engine of 41 key codes working in doubles, with one
// memory, pending operations on ten parenthesis levels evaluated strictly left
// to right, and an error state that only clear-all leaves; and its window.
#include <array>
#include <string>

namespace mostrel {
class Control;
}

namespace mostrel::editor {

enum CalcCode {
    kCalcPoint = 10, kCalcE, kCalcPlus, kCalcMinus, kCalcTimes, kCalcDivide, kCalcEquals,
    kCalcExp, kCalcTenPow, kCalcSqrt, kCalcSin, kCalcCos, kCalcTan, kCalcInverse,
    kCalcHyperbolic, kCalcMemSet, kCalcMemAdd, kCalcMemSub, kCalcMemRecall, kCalcClearAll,
    kCalcDegrees, kCalcNegate, kCalcClearEntry, kCalcMemTimes, kCalcMemDivide, kCalcSwap,
    kCalcPi, kCalcPower, kCalcReciprocal, kCalcOpen, kCalcClose
};
static_assert(kCalcClose == 40);

constexpr int kCalcDisplay = 21;
constexpr int kCalcLevels = 10;

struct Calculator {
    std::string display = std::string(kCalcDisplay - 1, ' ') + "0";
    double x = 0, memory = 0;
    int level = 0;
    std::array<double, kCalcLevels> operands{};
    std::array<int, kCalcLevels> operators{};
    bool done = true;
    int part = 0; // 0 integer part, 1 after the point, 2 after E, 3 in the exponent
    bool inverse = false, hyperbolic = false, degrees = false, error = false;
};

// The program's one engine; it keeps its state between openings of the window.
Calculator& Calc();
// Releases what the engine holds, at the end of a run.
void CalcDone();
void CalcKey(Calculator& calc, int code);
// The mathematics-error hook of the engine's keys: the error state, with no
// message; 1, the error is handled.
int CalcMathError(Calculator& calc);
inline void CalcKey(int code) {
    CalcKey(Calc(), code);
}

// The window "Calc": a display and a button for each name of Calc/Buttons,
// each sending its "Act" code; null when the resources give no buttons.
Control* CalcWindowBuild();
// "_Calcul": the window run modally; 0 when there is none.
int CalcWindow();

// "_Calcul".
void CmdCalcul();

} // namespace mostrel::editor
