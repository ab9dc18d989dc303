#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/codepage.h"
#include "machine_fixture.h"
#include "pc/bios_data_area.h"

namespace pc::testing {
namespace {

namespace scan = host::scan;

class KeyboardBiosTest : public MachineTest {
protected:
    // Reads every key the script gives through one BIOS function.
    std::vector<std::uint16_t> read_all(std::uint8_t function) {
        std::vector<std::uint16_t> words;
        for (;;) {
            Registers peek = call(0x16, Registers{.ax = std::uint16_t((function + 1) << 8)});
            if (peek.zero())
                break;
            const Registers r = call(0x16, Registers{.ax = std::uint16_t(function << 8)});
            EXPECT_EQ(r.ax, peek.ax) << "peek and read agree";
            words.push_back(r.ax);
        }
        return words;
    }
    void chord(std::uint16_t modifier, std::uint16_t key) {
        display.key_press(modifier);
        display.key(key);
        display.key_release(modifier);
    }
};

TEST_F(KeyboardBiosTest, HostKeysBecomeBiosWordsInOrder) {
    display.key(scan::A);
    chord(scan::LeftShift, scan::A);
    display.key(scan::F1);
    chord(scan::LeftShift, scan::Enter);
    chord(scan::LeftShift, scan::Tab);
    chord(scan::LeftCtrl, scan::C);
    display.key_press(scan::LeftAlt); // a host that also sends the letter as text
    display.key_press(scan::X);
    display.text("x");
    display.key_release(scan::X);
    display.key_release(scan::LeftAlt);
    chord(scan::LeftCtrl, scan::Left);
    display.key(scan::Up);
    display.key(0x37); // grey *
    display.key(scan::KeypadEnter);
    display.key(0x48); // keypad 8 without NumLock
    display.key(scan::NumLock);
    display.key(0x48); // keypad 8 with NumLock
    display.key(scan::Escape);
    const std::vector<std::uint16_t> expected = {0x1E61, 0x1E41, 0x3B00, 0x1C0D, 0x0F00,
                                                 0x2E03, 0x2D00, 0x73E0, 0x48E0, 0x372A,
                                                 0xE00D, 0x4800, 0x4838, 0x011B};
    EXPECT_EQ(read_all(0x10), expected);
}

TEST_F(KeyboardBiosTest, StandardFunctionsConvertOrDropEnhancedKeys) {
    display.key(scan::Up);
    display.key(scan::F11);
    display.key(scan::KeypadEnter);
    display.key(scan::KeypadDivide);
    chord(scan::LeftAlt, scan::Escape);
    display.key(scan::B);
    const std::vector<std::uint16_t> expected = {0x4800, 0x1C0D, 0x352F, 0x3062};
    EXPECT_EQ(read_all(0x00), expected);
}

TEST_F(KeyboardBiosTest, TypedTextCarriesCodePage866AndTheKeyPosition) {
    // A host with a Cyrillic layout: the key of Latin H types "р" (E0h in code page 866).
    display.key_press(scan::H);
    display.text("р");
    display.key_release(scan::H);
    // Text alone (an input method) takes the key position from the Cyrillic layout.
    display.text("Ж");
    display.text("b");
    const auto words = read_all(0x10);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], 0x23E0);
    EXPECT_EQ(words[1], 0x2700 | *core::from_unicode(core::CodePage::Cp866, U'Ж'));
    EXPECT_EQ(words[2], 0x3062);
}

// Every character of the code page's upper half can be typed as text; one it
// lacks gives no key and is counted as refused.
TEST_F(KeyboardBiosTest, EveryCharacterOfTheCodePageIsTypedAndOthersRefused) {
    // One at a time: the type-ahead buffer holds 15 keys.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        std::string text;
        core::append_utf8(text, core::to_unicode(core::CodePage::Cp866, std::uint8_t(byte)));
        display.text(text);
        const auto words = read_all(0x10);
        ASSERT_EQ(words.size(), 1u) << byte;
        EXPECT_EQ(words[0] & 0xFF, byte);
    }
    EXPECT_EQ(machine->keyboard().take_refused(), 0u);
    display.text("\u00e9\u00fc\u00b1");
    EXPECT_TRUE(read_all(0x10).empty());
    EXPECT_EQ(machine->keyboard().take_refused(), 3u);
    EXPECT_EQ(machine->keyboard().take_refused(), 0u) << "taken";
}

// E0h and F0h with a key position read as extended keys: "Ё" (F0h), and "р"
// (E0h) off the key of the Cyrillic layout, come as typed with Alt on the
// keypad, with no key position, so that programs take them as letters.
TEST_F(KeyboardBiosTest, LettersThatWouldReadAsExtendedKeysComeWithoutAKeyPosition) {
    display.key_press(0x29); // the key of "ё" in the Cyrillic layout
    display.text("Ё");
    display.key_release(0x29);
    display.text("Ё");
    display.text("ё");
    display.key_press(scan::R); // a phonetic layout: "р" on the key of Latin R
    display.text("р");
    display.key_release(scan::R);
    EXPECT_EQ(read_all(0x10), (std::vector<std::uint16_t>{0x00F0, 0x00F0, 0x29F1, 0x00E0}));
}

TEST_F(KeyboardBiosTest, ShiftStatesAndCtrlBreak) {
    display.key_press(scan::LeftShift);
    display.key_press(scan::LeftCtrl);
    machine->pump();
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0200}).al() & 0x0F, 0x06);
    const Registers ext = call(0x16, Registers{.ax = 0x1200});
    EXPECT_EQ(ext.ah() & 0x01, 0x01) << "left Ctrl";
    display.key(scan::ScrollLock); // with Ctrl: Break
    display.key_release(scan::LeftCtrl);
    display.key_release(scan::LeftShift);
    display.key(scan::CapsLock);
    display.key(scan::Q);
    display.key(scan::Insert);
    machine->pump();
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0200}).al() & 0xCF, 0xC0) << "Caps Lock and Insert on";
    const Registers peek = call(0x16, Registers{.ax = 0x0100});
    EXPECT_FALSE(peek.zero()) << "Ctrl-Break's empty word is a key";
    EXPECT_EQ(peek.ax, 0x0000);
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0000}).ax, 0x0000);
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0000}).ax, 0x1051) << "Caps Lock gives Q";
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0000}).ax, 0x5200);
}

TEST_F(KeyboardBiosTest, TypeAheadBufferWrapsAndFills) {
    // Keys stuffed by a program at the tail, as a DOS program hands keys to a child.
    auto stuff = [&](std::uint16_t word) {
        std::uint16_t tail = machine->read16(bda::kSegment, bda::kKeyTail);
        machine->write16(bda::kSegment, tail, word);
        tail = std::uint16_t(tail + 2);
        if (tail > 0x3D)
            tail = 0x1E;
        machine->write16(bda::kSegment, bda::kKeyTail, tail);
    };
    for (int round = 0; round < 3; ++round) {
        for (std::uint16_t k = 0; k < 10; ++k)
            stuff(std::uint16_t(0x1E00 + round * 16 + k));
        for (std::uint16_t k = 0; k < 10; ++k)
            EXPECT_EQ(call(0x16, Registers{.ax = 0x1000}).ax, 0x1E00 + round * 16 + k);
    }
    // The buffer holds 15 keys; the 16th is lost.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(call(0x16, Registers{.ax = 0x0500, .cx = std::uint16_t(0x2000 + i)}).al(),
                  i < 15 ? 0 : 1);
    EXPECT_EQ(read_all(0x10).size(), 15u);
}

TEST_F(KeyboardBiosTest, WaitingForAKeyEndsWhenNoInputCanCome) {
    display.wait(500);
    display.key(scan::Space);
    const std::uint64_t before = display.clock().now_ms();
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0000}).ax, 0x3920);
    EXPECT_GE(display.clock().now_ms() - before, 500u) << "time passed while waiting";
    EXPECT_EQ(call(0x16, Registers{.ax = 0x0000}).ax, 0x0000) << "script over: Ctrl-Break";
}

TEST_F(KeyboardBiosTest, GreyKeysThatTypeTextGiveOneWord) {
    // As the host window reports them: the key, the text it types, the release.
    const struct {
        std::uint16_t scan;
        const char* text;
        std::uint16_t word;
    } cases[] = {
        {scan::KeypadDivide, "/", 0xE02F},
        {scan::KeypadEnter, "\r", 0xE00D},
        {0x37, "*", 0x372A}, // keypad * waits for its text as any typing key
        {0x4A, "-", 0x4A2D},
    };
    for (const auto& c : cases) {
        display.key_press(c.scan);
        display.text(c.text);
        display.key_release(c.scan);
        display.text("b"); // later text stands for itself
        EXPECT_EQ(read_all(0x10), (std::vector<std::uint16_t>{c.word, 0x3062})) << c.text;
    }
}

TEST_F(KeyboardBiosTest, StandardFunctionsGiveOldKeyboardWords) {
    const struct {
        std::uint16_t modifier, key;
        std::optional<std::uint16_t> old_word;
    } cases[] = {
        {0, scan::Up, 0x4800},          {0, scan::Home, 0x4700},
        {0, scan::Delete, 0x5300},      {0, scan::KeypadDivide, 0x352F},
        {0, scan::KeypadEnter, 0x1C0D}, {scan::LeftCtrl, scan::Left, 0x7300},
        {scan::LeftCtrl, scan::Up, {}}, {scan::LeftCtrl, scan::Down, {}},
        {scan::LeftAlt, scan::Up, {}},  {0, scan::F11, {}},
        {scan::LeftCtrl, 0x48, {}}, // Ctrl + keypad 8
    };
    for (const auto& c : cases) {
        if (c.modifier)
            chord(c.modifier, c.key);
        else
            display.key(c.key);
        display.key(scan::B);
        std::vector<std::uint16_t> expected;
        if (c.old_word)
            expected.push_back(*c.old_word);
        expected.push_back(0x3062);
        EXPECT_EQ(read_all(0x00), expected) << std::hex << c.modifier << " " << c.key;
    }
}

TEST_F(KeyboardBiosTest, CtrlBreakEmptiesTheBufferAndRaisesTheFlag) {
    for (std::uint16_t key : {scan::A, scan::B, scan::C})
        display.key(key);
    chord(scan::LeftCtrl, scan::ScrollLock);
    display.key(scan::D);
    machine->pump();
    EXPECT_EQ(machine->read8(bda::kSegment, bda::kBreakFlag) & 0x80, 0x80);
    EXPECT_EQ(read_all(0x10), (std::vector<std::uint16_t>{0x0000, 0x2064}));
}

} // namespace
} // namespace pc::testing
