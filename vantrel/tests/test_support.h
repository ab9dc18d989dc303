#pragma once
// What the drawing tests share: counted strings for the exports and a fixture
// that starts from the plain state on a recording device.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "recording_port.h"
#include "text_state.h"
#include "vantrel.h"

namespace vantrel::test {

struct Compte {
    std::string octets;
    explicit Compte(std::string_view s) : octets(1, char(s.size())) { octets += s; }
    operator const unsigned char*() const {
        return reinterpret_cast<const unsigned char*>(octets.data());
    }
};

class SurEnregistreur : public ::testing::Test {
protected:
    PortEnregistreur port;
    HDC dc = port.dc();
    void SetUp() override {
        SETFONTTAILLEETTYPE(0, 0);
        etat().couleurTexte = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(port.fautes.empty()) << port.fautes.front();
        EXPECT_TRUE(port.sauves.empty());
    }
};

} // namespace vantrel::test
