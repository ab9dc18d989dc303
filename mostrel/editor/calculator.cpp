// The calculator's engine.
#include "editor/calculator.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/commands.h"
#include "mostrel/button.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/messages.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "mostrel/text_window.h"

namespace mostrel::editor {

namespace {

constexpr double kToDegrees = 57.29577951308232, kToRadians = 0.017453292519943295,
                 kPi = 3.141592653589793;
// The error word in code page 866, centred in the display.
constexpr char kErrorText[] = "       \x8E\x98\x88\x81\x8A\x80        ";
static_assert(sizeof(kErrorText) - 1 == kCalcDisplay);

void ReadEntry(Calculator& c) {
    if (!c.done && std::sscanf(c.display.c_str(), "%lg", &c.x) != 1)
        c.x = 0;
}

// What the key raised so far: a domain or range error, or a result that is
// no finite number, is the error state.
void CheckMath(Calculator& c) {
    if (!std::isfinite(c.x) || !std::isfinite(c.memory) ||
        std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW))
        CalcMathError(c);
}

void Show(Calculator& c) {
    CheckMath(c);
    if (c.error) {
        c.display = kErrorText;
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%21.14lG", c.x);
        c.display = text;
        if (c.display.size() > std::size_t(kCalcDisplay))
            c.display = c.display.substr(c.display.size() - kCalcDisplay);
    }
    c.done = true;
    c.part = 0;
    c.inverse = c.hyperbolic = false;
}

void Type(Calculator& c, char ch) {
    if (c.done) {
        c.display.assign(kCalcDisplay, ' ');
        c.done = false;
        c.part = 0;
    }
    if (c.display[0] == ' ') {
        c.display.erase(0, 1);
        c.display += ch;
    }
}

void Apply(Calculator& c) {
    ReadEntry(c);
    const double a = c.operands[std::size_t(c.level)];
    switch (c.operators[std::size_t(c.level)]) {
    case 1: c.x = a + c.x; break;
    case 2: c.x = a - c.x; break;
    case 3: c.x = a * c.x; break;
    case 4: c.x = c.x == 0 ? NAN : a / c.x; break;
    case 5: c.x = std::pow(a, c.x); break;
    default: break;
    }
    Show(c);
}

void Push(Calculator& c, int op) {
    Apply(c);
    c.operands[std::size_t(c.level)] = c.x;
    c.operators[std::size_t(c.level)] = op;
}

double Direct(const Calculator& c, double x, double (*plain)(double), double (*hyper)(double)) {
    if (c.hyperbolic)
        return hyper(x);
    return plain(c.degrees ? x * kToRadians : x);
}

double Inverse(const Calculator& c, double (*f)(double), double x) {
    const double r = f(x);
    return c.degrees ? r * kToDegrees : r;
}

void Function(Calculator& c, int code) {
    ReadEntry(c);
    double& x = c.x;
    switch (code) {
    case kCalcExp: x = c.inverse ? (x > 0 ? std::log(x) : NAN) : std::exp(x); break;
    case kCalcTenPow: x = c.inverse ? (x > 0 ? std::log10(x) : NAN) : std::pow(10.0, x); break;
    case kCalcSqrt: x = c.inverse ? x * x : (x >= 0 ? std::sqrt(x) : NAN); break;
    case kCalcSin:
        x = c.inverse ? Inverse(c, [](double v) { return std::asin(v); }, x)
                      : Direct(c, x, [](double v) { return std::sin(v); }, [](double v) { return std::sinh(v); });
        break;
    case kCalcCos:
        x = c.inverse ? Inverse(c, [](double v) { return std::acos(v); }, x)
                      : Direct(c, x, [](double v) { return std::cos(v); }, [](double v) { return std::cosh(v); });
        break;
    case kCalcTan:
        x = c.inverse ? Inverse(c, [](double v) { return std::atan(v); }, x)
                      : Direct(c, x, [](double v) { return std::tan(v); }, [](double v) { return std::tanh(v); });
        break;
    case kCalcMemAdd: c.memory += x; break;
    case kCalcMemSub: c.memory -= x; break;
    case kCalcNegate: x = -x; break;
    case kCalcMemTimes: c.memory *= x; break;
    case kCalcMemDivide: c.memory = x == 0 ? NAN : c.memory / x; break;
    case kCalcSwap: std::swap(x, c.memory); break;
    case kCalcReciprocal: x = x == 0 ? NAN : 1 / x; break;
    default: break;
    }
    Show(c);
}

} // namespace

Calculator& Calc() {
    static Calculator calc;
    // Released at the end of a run: a later one starts afresh.
    if (calc.display.empty())
        calc = Calculator{};
    return calc;
}

void CalcDone() {
    Calc() = Calculator{};
    std::string().swap(Calc().display);
}

int CalcMathError(Calculator& calc) {
    calc.error = true;
    return 1;
}

namespace {

void Key(Calculator& c, int code) {
    if (c.error && code != kCalcClearAll)
        return;
    if (code >= 0 && code <= 9) {
        if (code == 0 && c.done) {
            c.display = std::string(kCalcDisplay - 1, ' ') + "0";
            c.x = 0;
            c.inverse = c.hyperbolic = false;
            return;
        }
        Type(c, char('0' + code));
        if (c.part == 2)
            c.part = 3;
        return;
    }
    switch (code) {
    case kCalcPoint:
        if (c.done || c.part == 0) {
            Type(c, '.');
            c.part = 1;
        }
        break;
    case kCalcE:
        if (c.done || c.part < 2) {
            Type(c, 'E');
            c.part = 2;
        }
        break;
    case kCalcPlus:
    case kCalcMinus:
        // The sign directly after E belongs to the exponent: a second sign
        // is an operation again.
        if (!c.done && c.part == 2) {
            Type(c, code == kCalcPlus ? '+' : '-');
            c.part = 3;
        } else
            Push(c, code == kCalcPlus ? 1 : 2);
        break;
    case kCalcTimes: Push(c, 3); break;
    case kCalcDivide: Push(c, 4); break;
    case kCalcPower: Push(c, 5); break;
    case kCalcEquals:
        for (;; --c.level) {
            Apply(c);
            c.operators[std::size_t(c.level)] = 0;
            if (c.level == 0)
                break;
        }
        break;
    case kCalcInverse: c.inverse = !c.inverse; break;
    case kCalcHyperbolic: c.hyperbolic = !c.hyperbolic; break;
    case kCalcMemSet:
        ReadEntry(c);
        c.memory = c.x;
        c.done = true;
        c.part = 0;
        break;
    case kCalcMemRecall:
        c.x = c.memory;
        Show(c);
        break;
    case kCalcClearAll:
        c = Calculator{.degrees = c.degrees};
        break;
    case kCalcDegrees: c.degrees = !c.degrees; break;
    case kCalcClearEntry:
        c.display = std::string(kCalcDisplay - 1, ' ') + "0";
        c.x = 0;
        c.done = true;
        c.part = 0;
        break;
    case kCalcPi:
        c.x = kPi;
        Show(c);
        break;
    case kCalcOpen:
        // Past the last level an open is ignored: clearing that level's
        // operator would drop an operation the user still waits for.
        if (c.level < kCalcLevels - 1)
            c.operators[std::size_t(++c.level)] = 0;
        break;
    case kCalcClose:
        Apply(c);
        c.operators[std::size_t(c.level)] = 0;
        if (c.level > 0)
            --c.level;
        break;
    default:
        if (code >= kCalcExp && code <= kCalcClose)
            Function(c, code);
        break;
    }
}

} // namespace

void CalcKey(Calculator& c, int code) {
    // The key runs with floating-point exceptions held: what it raises feeds
    // the error state and the caller's flags come back unchanged.
    struct Held {
        std::fenv_t env;
        Held() { std::feholdexcept(&env); }
        // Also when the key raises an error of its own.
        ~Held() { std::fesetenv(&env); }
    } held;
    Key(c, code);
}

namespace {

struct CalcWindowState {
    Text* display = nullptr;
    String* degrees = nullptr;
    std::vector<String*> buttons;
};
CalcWindowState gCalcWindow;

// The display holds the keyboard: Enter does what the "=" button does, beside
// that button's own hot key.
class CalcDisplay : public Text {
public:
    using Text::Text;
    void HandleEvent(Event& event) override {
        constexpr std::uint16_t kEnter = 13;
        if (event.type != kEvKey || event.consumed || event.key != kEnter)
            return;
        for (String* b : gCalcWindow.buttons)
            if (b->value == kCalcEquals && b->hot_key != 0 && b->hot_key != kEnter) {
                event.key = b->hot_key;
                return;
            }
    }
};

// The degrees button is down while the engine is in degrees, whatever let
// it up: the start of the modal run, a frame losing the focus, a press the
// error state ignored.
class DegreesButton : public String {
public:
    using String::String;
    void HandleEvent(Event& event) override {
        String::HandleEvent(event);
        Follow();
    }
    void OwnerDeactivated() override {
        String::OwnerDeactivated();
        Follow();
    }

private:
    void Follow() {
        const std::uint8_t down = Calc().degrees ? 1 : 0;
        if (pressed != down) {
            pressed = down;
            WinInvalidate(this, nullptr);
        }
    }
};

void ShowDisplay() {
    Text* t = gCalcWindow.display;
    if (!t || !t->buffer)
        return;
    CellWrite(*t->buffer, 0, 0, Calc().display.c_str(), t->attribute, kCalcDisplay);
    WinInvalidate(t, nullptr);
}

// The degrees button stays pressed while the mode is on.
void ShowDegrees() {
    if (String* b = gCalcWindow.degrees) {
        StringSelect(*b, Calc().degrees ? 1 : 0);
        b->pressed = Calc().degrees ? 1 : 0;
        WinInvalidate(b, nullptr);
    }
}

void Pressed(std::int32_t code) {
    CalcKey(int(code));
    if (code == kCalcDegrees)
        ShowDegrees();
    ShowDisplay();
    // A pause, so that a held button does not run away; then the button
    // that fired comes up again.
    Pc().display().clock().sleep_ms(200);
    for (String* b : gCalcWindow.buttons)
        if (b->value == code && b != gCalcWindow.degrees)
            b->Release();
}

} // namespace

Control* CalcWindowBuild() {
    const auto names = RsrStrs(nullptr, "Calc", "Buttons").All();
    if (names.empty() || !Display())
        return nullptr;
    const char* radians = RsrStr(nullptr, "Calc", "TextRad");
    Control* frame = WinCreateFramed("Calc", kWinHidden, kCtlNoResize,
                                     kFrameBorder | kFrameBackground | kFrameTitle | kFrameCloseButton);
    // Painted whole under the many buttons before they are.
    if (Window* back = WinFindByName(frame, "BackGrnd"))
        back->flags |= kWinBackground;
    gCalcWindow = CalcWindowState{};
    // The display holds the focus of the modal run; the buttons, passive,
    // take the keys it leaves as their hot keys.
    gCalcWindow.display = new CalcDisplay("Display", 0, kDockTop);
    WinInsert(frame, gCalcWindow.display);
    for (const char* name : names) {
        const bool shows_degrees = radians && std::strcmp(radians, name) == 0;
        auto* button = shows_degrees ? new DegreesButton(name, "BtnCalc", 0, Pressed)
                                     : new String(name, "BtnCalc", 0, Pressed);
        WinInsert(frame, button);
        gCalcWindow.buttons.push_back(button);
        if (shows_degrees) {
            gCalcWindow.degrees = button;
            button->kind |= kButtonSticky;
        }
    }
    WinOpen(frame, Desktop() ? Desktop() : Display());
    // Looked up once the frame stands in the window tree, like its other values.
    for (String* button : gCalcWindow.buttons)
        button->value = RsrInt(&button->context, nullptr, "Act");
    ShowDegrees();
    ShowDisplay();
    return frame;
}

int CalcWindow() {
    WaitShow("Calc");
    Control* frame = CalcWindowBuild();
    WaitHide();
    if (!frame)
        return 0;
    WinShow(frame, 0);
    WinRunModal(frame, true);
    WindowDestroy(frame);
    gCalcWindow = CalcWindowState{};
    return 1;
}


void CmdCalcul() {
    CalcWindow();
}

} // namespace mostrel::editor
