#pragma once
// The PC under DOS as the picture editor sees it: memory by segment and offset,
// I/O ports, and interrupt calls with a register record. It is shown in a host
// window and takes its input and time from it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/display.h"
#include "pc/dos_services.h"
#include "pc/keyboard_bios.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "pc/presenter.h"
#include "pc/registers.h"
#include "pc/rom_fonts.h"
#include "pc/speaker.h"
#include "pc/vga.h"
#include "pc/video_bios.h"
#include "pc/xms.h"

namespace pc {

struct MachineOptions {
    std::string font_directory = "/usr/share/consolefonts";
    // Memory above the first megabyte, reached by the BIOS block move.
    std::uint32_t extended_kb = 4096;
    // Extended memory of the XMS driver; 0 means no driver answers.
    std::uint32_t xms_kb = 16384;
    DosOptions dos;
};

class Machine {
public:
    // Fails with a reason when the ROM fonts cannot be built.
    static std::unique_ptr<Machine> create(host::Display& display, const MachineOptions& options,
                                           std::string* error = nullptr);

    // "int n" with the register record.
    void interrupt(std::uint8_t n, Registers& r);
    // A far call to an entry the machine provides (the XMS driver); false for any
    // other address.
    bool far_call(std::uint16_t segment, std::uint16_t offset, Registers& r);

    std::uint8_t in8(std::uint16_t port);
    void out8(std::uint16_t port, std::uint8_t value) {
        // Drawing reaches the adapter's ports for nearly every pixel.
        if (port >= 0x3B0 && port <= 0x3DF) [[likely]]
            vga_.out(port, value);
        else
            other_out8(port, value);
    }
    std::uint16_t in16(std::uint16_t port) {
        return std::uint16_t(in8(port) | (in8(std::uint16_t(port + 1)) << 8));
    }
    // "out dx, ax": AL to the port, AH to the next one (index and data at once).
    void out16(std::uint16_t port, std::uint16_t value) {
        out8(port, std::uint8_t(value));
        out8(std::uint16_t(port + 1), std::uint8_t(value >> 8));
    }

    // The adapter is reached as a member, not through the memory's reference to
    // it: one load less for each byte a driver draws.
    std::uint8_t read8(std::uint16_t seg, std::uint16_t off) {
        const std::uint32_t address = linear(seg, off);
        const std::uint32_t offset = address - vga_.window_start();
        if (offset < vga_.window_size()) [[likely]]
            return vga_.window_read(offset);
        return memory_.read8_outside(address);
    }
    void write8(std::uint16_t seg, std::uint16_t off, std::uint8_t v) {
        const std::uint32_t address = linear(seg, off);
        const std::uint32_t offset = address - vga_.window_start();
        if (offset < vga_.window_size()) [[likely]]
            vga_.window_write(offset, v);
        else
            memory_.write8_outside(address, v);
    }
    std::uint16_t read16(std::uint16_t seg, std::uint16_t off) { return memory_.read16(seg, off); }
    void write16(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
        memory_.write16(seg, off, v);
    }

    // Takes host input, moves the BIOS clock on and shows the screen when due.
    void pump();
    // Renders and shows the screen now.
    void present();
    // The program has nothing to do: shows what changed, then sleeps until host
    // input comes or max_ms pass (kNoTimeout: until input), and takes the input.
    void idle(std::uint32_t max_ms);
    static constexpr std::uint32_t kNoTimeout = 0xFFFFFFFF;
    // The screen as it would be shown now.
    host::FrameBuffer snapshot();
    bool write_snapshot(const std::string& png_path, std::string* error = nullptr);

    Memory& memory() { return memory_; }
    Vga& vga() { return vga_; }
    VideoBios& video_bios() { return video_; }
    KeyboardBios& keyboard() { return keyboard_; }
    MouseDriver& mouse() { return mouse_; }
    Speaker& speaker() { return speaker_; }
    DosServices& dos() { return *dos_; }
    Xms* xms() { return xms_.get(); }
    const RomFonts& fonts() const { return fonts_; }
    host::Display& display() { return display_; }
    // True once no more input can come (the window closed, or a script ran out).
    bool input_closed() const;
    // True once the input was closed for good (the window closed, or a script
    // said so at its end): unlike a script that has merely run out, which its
    // player may still add to, nothing will ever come.
    bool input_ended() const { return input_closed_; }
    // With requests on, a close of the host window while input can still come
    // is a request the program answers in its own way (it may ask about what
    // would be lost, or stay), not the end of input.
    void set_close_requests(bool on) { close_requests_ = on; }
    // True once after any close asked for since the last call.
    bool take_close_request() { return std::exchange(close_requested_, false); }
    // Ends the input for good, as a closed window without requests does.
    void end_input();
    // Host input events taken so far: a program sees by it that input came.
    std::uint64_t inputs() const { return inputs_; }

    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

private:
    Machine(host::Display& display, const MachineOptions& options, RomFonts fonts);
    bool wait_for_input();
    // Something on the screen changed since it was last rendered.
    bool picture_changed() const;
    // Milliseconds until a blinking text-mode cursor or character changes;
    // kNoTimeout on a graphics screen, where nothing changes by itself.
    std::uint32_t until_blink() const;
    void take_event(const host::Event& e);
    void update_ticks();
    void extended_memory(Registers& r);
    void release_host();
    void resume_host();
    // Once the input has ended, nobody holds a mouse button any more.
    void let_go_of_buttons();
    // The host window was closed (or its script ended).
    void host_quit();

    void other_out8(std::uint16_t port, std::uint8_t value);

    host::Display& display_;
    Vga vga_;
    Memory memory_;
    RomFonts fonts_;
    VideoBios video_;
    KeyboardBios keyboard_;
    MouseDriver mouse_;
    Speaker speaker_;
    Presenter presenter_;
    std::unique_ptr<Xms> xms_;
    std::unique_ptr<DosServices> dos_;
    std::uint64_t start_ms_ = 0;
    std::uint64_t days_ = 0;
    std::uint64_t last_present_ms_ = 0;
    bool presented_once_ = false;
    CursorOverlay presented_overlay_;
    std::uint64_t presented_blink_ = 0; // the text blink period last rendered
    bool input_closed_ = false;
    bool close_requests_ = false;
    bool close_requested_ = false;
    std::uint64_t inputs_ = 0;
    std::uint32_t status_reads_ = 0;
};

} // namespace pc
