#pragma once
// Error contexts: the program's one way of unwinding after a failure. A context
// is opened by constructing an ErrorContext; a raise unwinds to the innermost
// open context as an ErrorRaised exception carrying the code.
#include <cstdint>
#include <exception>

namespace mostrel {

constexpr int kErrorContextMax = 20;
constexpr int kErrorMemory = 1;  // memory exhausted
constexpr int kErrorBadData = 2; // bad data in a stream or file

class ErrorRaised : public std::exception {
public:
    explicit ErrorRaised(int code) : code_(code) {}
    int code() const noexcept { return code_; }
    const char* what() const noexcept override;

private:
    int code_;
};

// Opens a context for its lifetime. Opening more than kErrorContextMax at once
// raises code 1 to the enclosing context instead.
class ErrorContext {
public:
    ErrorContext();
    ~ErrorContext();
    ErrorContext(const ErrorContext&) = delete;
    ErrorContext& operator=(const ErrorContext&) = delete;
};

// Number of contexts now open.
int ErrorContextDepth();

// Unwinds to the innermost open context with the code (never 0). Raised with
// no context open, it ends the program as an uncaught exception.
[[noreturn]] void ErrorRaise(int code);

// Runs body inside a new context: 0 when it ran to its end, else the raised code.
template <class Body> int ErrorProtect(Body&& body) {
    try {
        ErrorContext context;
        body();
        return 0;
    } catch (const ErrorRaised& raised) {
        return raised.code();
    }
}

// A building routine: runs build inside a new context; on failure runs
// undo (which destroys what was built so far) and raises the received code
// to the next outer context.
template <class Build, class Undo> void ErrorBuild(Build&& build, Undo&& undo) {
    int code = 0;
    try {
        ErrorContext context;
        build();
        return;
    } catch (const ErrorRaised& raised) {
        code = raised.code();
    }
    undo();
    ErrorRaise(code);
}

} // namespace mostrel
