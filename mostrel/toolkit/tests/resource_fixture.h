#pragma once
// Resource tables compiled from source text and installed as the program's.
#include <gtest/gtest.h>

#include <string>

#include "mostrel/resource.h"
#include "resource_compiler.h"

namespace mostrel::testing {

inline ResourceTables Compile(const std::string& source) {
    ResourceTables tables;
    std::string error;
    EXPECT_TRUE(tools::CompileResources(source, tables, error)) << error;
    return tables;
}

inline void Install(const std::string& source) {
    ResourcesInstall(Compile(source));
}

} // namespace mostrel::testing
