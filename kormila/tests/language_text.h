#pragma once
// Figure texts written in UTF-8 in the tests, turned into the engine's code page.
#include <string>
#include <string_view>

#include "core/codepage.h"

namespace kormila::test {

inline std::string Cp(std::string_view utf8) {
    return core::from_utf8_lossy(core::CodePage::Cp1252, utf8);
}

} // namespace kormila::test
