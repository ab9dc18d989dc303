#include "pc/machine.h"

#include "host/png.h"
#include "pc/bios_data_area.h"

namespace pc {

namespace {
// BIOS timer ticks: 1193182 / 65536 per second.
constexpr std::uint64_t ticks_of(std::uint64_t ms) {
    return ms * 1193182 / 65536 / 1000;
}
constexpr std::uint64_t kTicksPerDay = 0x1800B0;
constexpr std::uint32_t kFrameMs = 16;
// The text screen's blinking changes phase at multiples of this (cursor and characters).
constexpr std::uint64_t kBlinkMs = 133;
// The longest sleep of a BIOS read waiting for a key; input ends it sooner.
constexpr std::uint32_t kKeyWaitMs = 1000;
} // namespace

std::unique_ptr<Machine> Machine::create(host::Display& display, const MachineOptions& options,
                                         std::string* error) {
    auto fonts = RomFonts::load(options.font_directory, error);
    if (!fonts)
        return nullptr;
    return std::unique_ptr<Machine>(new Machine(display, options, std::move(*fonts)));
}

Machine::Machine(host::Display& display, const MachineOptions& options, RomFonts fonts)
    : display_(display), memory_(vga_, options.extended_kb), fonts_(std::move(fonts)),
      video_(memory_, vga_, fonts_), keyboard_(memory_, [this] { return wait_for_input(); }),
      mouse_(memory_), speaker_(display) {
    memory_.write16(bda::kSegment, bda::kEquipment, 0x0021);
    memory_.write16(bda::kSegment, bda::kMemoryKb, 640);
    if (options.xms_kb)
        xms_ = std::make_unique<Xms>(memory_, options.xms_kb);
    dos_ = std::make_unique<DosServices>(memory_, display_.clock(), options.dos);
    dos_->before_child = [this] { release_host(); };
    dos_->after_child = [this] { resume_host(); };
    start_ms_ = display_.clock().now_ms();
    video_.set_mode(0x03);
    update_ticks();
}

void Machine::update_ticks() {
    const std::uint64_t ticks = ticks_of(display_.clock().now_ms() - start_ms_);
    memory_.write32(linear(bda::kSegment, bda::kTicks), std::uint32_t(ticks % kTicksPerDay));
    // The flag is raised once per day passed; reading it through 1Ah clears it.
    if (ticks / kTicksPerDay > days_) {
        days_ = ticks / kTicksPerDay;
        memory_.write8(bda::kSegment, bda::kMidnight, 1);
    }
}

void Machine::take_event(const host::Event& e) {
    ++inputs_;
    switch (e.type) {
    case host::EventType::KeyDown:
    case host::EventType::KeyUp:
    case host::EventType::Text:
        keyboard_.host_event(e);
        break;
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp:
        keyboard_.flush_pending();
        mouse_.host_event(e, screen_geometry(vga_));
        break;
    case host::EventType::Quit:
        keyboard_.flush_pending();
        host_quit();
        break;
    default:
        keyboard_.flush_pending();
        break;
    }
}

void Machine::pump() {
    host::Event e;
    while (display_.poll_event(e))
        take_event(e);
    keyboard_.flush_pending();
    update_ticks();
    const std::uint64_t now = display_.clock().now_ms();
    if (now - last_present_ms_ >= kFrameMs && picture_changed())
        present();
}

bool Machine::picture_changed() const {
    if (vga_.dirty() || !presented_once_ || !(mouse_.overlay() == presented_overlay_))
        return true;
    // The text screen blinks by itself.
    return !vga_.graphics().graphics() && display_.clock().now_ms() / kBlinkMs != presented_blink_;
}

std::uint32_t Machine::until_blink() const {
    if (vga_.graphics().graphics())
        return kNoTimeout;
    const std::uint64_t now = display_.clock().now_ms();
    return std::uint32_t(kBlinkMs - now % kBlinkMs);
}

void Machine::idle(std::uint32_t max_ms) {
    // Nothing may stay unshown while the program sleeps.
    if (picture_changed())
        present();
    if (input_closed())
        return;
    host::Event e;
    if (display_.wait_event(e, std::min(max_ms, until_blink())))
        take_event(e);
    pump();
}

bool Machine::input_closed() const {
    return input_closed_ || display_.input_exhausted();
}

bool Machine::wait_for_input() {
    if (input_closed())
        return false;
    if (picture_changed())
        present();
    host::Event e;
    if (display_.wait_event(e, std::min(kKeyWaitMs, until_blink())))
        take_event(e);
    pump();
    return !input_closed_;
}

void Machine::host_quit() {
    // A script that has run out sends its quit as the end: nobody is there to
    // answer a question.
    if (close_requests_ && !display_.input_exhausted()) {
        close_requested_ = true;
        return;
    }
    end_input();
}

void Machine::end_input() {
    input_closed_ = true;
    let_go_of_buttons();
}

void Machine::let_go_of_buttons() {
    // A program waiting for a drag to end sees the release it waits for.
    for (std::uint8_t button : {host::kButtonLeft, host::kButtonRight, host::kButtonMiddle}) {
        if (!(mouse_.buttons() & button))
            continue;
        host::Event up;
        up.type = host::EventType::MouseUp;
        up.x = display_.mouse_x();
        up.y = display_.mouse_y();
        up.button = button;
        up.buttons = std::uint8_t(mouse_.buttons() & ~button);
        mouse_.host_event(up, screen_geometry(vga_));
    }
}

void Machine::present() {
    const std::uint64_t now = display_.clock().now_ms();
    presented_overlay_ = mouse_.overlay();
    presenter_.render(vga_, fonts_, presented_overlay_, now, display_.frame());
    vga_.clear_dirty();
    display_.present();
    last_present_ms_ = now;
    presented_blink_ = now / kBlinkMs;
    presented_once_ = true;
}

host::FrameBuffer Machine::snapshot() {
    host::FrameBuffer frame;
    presenter_.render(vga_, fonts_, mouse_.overlay(), display_.clock().now_ms(), frame);
    return frame;
}

bool Machine::write_snapshot(const std::string& png_path, std::string* error) {
    return host::write_png(png_path, snapshot(), error);
}

void Machine::release_host() {
    // Keys put in the type-ahead buffer were meant for the child, which as a host
    // program reads its own input; they must not come back to this program after it.
    keyboard_.clear();
    // The child owns the terminal while it runs; show the last picture first.
    present();
}

void Machine::resume_host() {
    // Input that reached the window while the child ran was not meant for us;
    // the keys let go meanwhile are up all the same, or Alt pressed to start
    // the child would stay held for every key after it.
    host::Event e;
    while (display_.poll_event(e))
        if (e.type == host::EventType::Quit)
            host_quit();
    keyboard_.sync_modifiers([this](std::uint16_t scancode) { return display_.key_down(scancode); });
    vga_.mark_dirty();
    present();
}

void Machine::extended_memory(Registers& r) {
    switch (r.ah()) {
    case 0x88:
        // With the XMS driver loaded, extended memory belongs to it; without one,
        // all of it from 1 MB up is there, the high memory area included.
        r.ax = xms_ ? 0 : std::uint16_t(std::min<std::uint32_t>(memory_.extended_kb(), 0xFFFF));
        r.set_carry(false);
        break;
    case 0x87: {
        const std::uint32_t table = linear(r.es, r.si);
        auto base = [&](std::uint32_t descriptor) {
            return memory_.read16(descriptor + 2) |
                   (std::uint32_t(memory_.read8(descriptor + 4)) << 16) |
                   (std::uint32_t(memory_.read8(descriptor + 7)) << 24);
        };
        const std::uint32_t source = base(table + 0x10), target = base(table + 0x18);
        const std::uint32_t count = std::uint32_t(r.cx) * 2;
        if (r.cx > 0x8000 || std::uint64_t(source) + count > memory_.size() ||
            std::uint64_t(target) + count > memory_.size()) {
            r.set_ah(0x02);
            r.set_carry(true);
            break;
        }
        memory_.move(source, target, count);
        r.set_ah(0);
        r.set_carry(false);
        r.set_zero(true);
        break;
    }
    case 0x86: {
        // Wait CX:DX microseconds, taking host input meanwhile.
        const std::uint64_t us = std::uint64_t(r.cx) << 16 | r.dx;
        const std::uint64_t until = display_.clock().now_ms() + (us + 999) / 1000;
        for (std::uint64_t now = display_.clock().now_ms(); now < until;
             now = display_.clock().now_ms()) {
            host::Event e;
            if (display_.wait_event(e, std::uint32_t(until - now)))
                take_event(e);
        }
        pump();
        r.set_carry(false);
        break;
    }
    default:
        r.set_ah(0x86);
        r.set_carry(true);
        break;
    }
}

void Machine::interrupt(std::uint8_t n, Registers& r) {
    switch (n) {
    case 0x10:
        video_.interrupt(r);
        break;
    case 0x12:
        r.ax = memory_.read16(bda::kSegment, bda::kMemoryKb);
        break;
    case 0x15:
        extended_memory(r);
        break;
    case 0x16:
        pump();
        keyboard_.interrupt(r);
        break;
    case 0x1A:
        update_ticks();
        if (r.ah() == 0x00) {
            const std::uint32_t ticks = memory_.read32(linear(bda::kSegment, bda::kTicks));
            r.cx = std::uint16_t(ticks >> 16);
            r.dx = std::uint16_t(ticks);
            r.set_al(memory_.read8(bda::kSegment, bda::kMidnight));
            memory_.write8(bda::kSegment, bda::kMidnight, 0);
        }
        break;
    case 0x21:
        if (r.ah() == 0x2C || r.ah() == 0x2A)
            pump();
        dos_->interrupt(r);
        break;
    case 0x2F:
        if (xms_)
            xms_->multiplex(r);
        break;
    case 0x33:
        pump();
        mouse_.interrupt(r, screen_geometry(vga_));
        break;
    default:
        break;
    }
}

bool Machine::far_call(std::uint16_t segment, std::uint16_t offset, Registers& r) {
    if (xms_ && segment == Xms::kEntrySegment && offset == Xms::kEntryOffset) {
        xms_->call(r);
        return true;
    }
    return false;
}

std::uint8_t Machine::in8(std::uint16_t port) {
    if (port == 0x42 || port == 0x43 || port == 0x61)
        return speaker_.in(port);
    if (port >= 0x3B0 && port <= 0x3DF) {
        if (port == 0x3DA || port == 0x3BA) {
            // Wait loops on the status port are where a program idles: let the host
            // in now and then.
            if ((++status_reads_ & 63) == 0)
                pump();
        }
        return vga_.in(port);
    }
    return 0xFF;
}

void Machine::other_out8(std::uint16_t port, std::uint8_t value) {
    if (port == 0x42 || port == 0x43 || port == 0x61)
        speaker_.out(port, value);
}

} // namespace pc
