#include "mostrel/error_context.h"

namespace mostrel {

namespace {
int gErrorDepth = 0;
}

const char* ErrorRaised::what() const noexcept {
    return code_ == kErrorMemory ? "memory exhausted"
                                 : (code_ == kErrorBadData ? "bad data" : "error raised");
}

ErrorContext::ErrorContext() {
    if (gErrorDepth >= kErrorContextMax)
        throw ErrorRaised(kErrorMemory);
    ++gErrorDepth;
}

ErrorContext::~ErrorContext() {
    --gErrorDepth;
}

int ErrorContextDepth() {
    return gErrorDepth;
}

// A code of 0 would read as success at the opener, so it travels as bad data.
void ErrorRaise(int code) {
    throw ErrorRaised(code == 0 ? kErrorBadData : code);
}

} // namespace mostrel
