// Host input of any kind and order, through the PC's keyboard BIOS and mouse
// driver into the event manager, with the program pushing and popping states
// and posting events in between: nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/headless_display.h"
#include "mostrel/caret.h"
#include "mostrel/events.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"
#include "resource_compiler.h"

namespace {

struct Rig {
    host::HeadlessDisplay display;
    std::unique_ptr<pc::Machine> machine;
    Rig() {
        mostrel::ResourceTables tables;
        std::string error;
        tools::CompileResources("Devices.Events MaxQue i 6\nDevices Insert mc 1\n", tables, error);
        mostrel::ResourcesInstall(std::move(tables));
        machine = pc::Machine::create(display, {}, &error);
        mostrel::PcBind(machine.get());
        mostrel::PcInt(0x10, pc::Registers{.ax = 0x12});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    if (!rig.machine)
        return 0;
    using namespace mostrel;
    EventsInit(1, 1);
    host::HeadlessDisplay& d = rig.display;
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const std::uint8_t op = next();
        const std::uint8_t a = next(), b = next();
        host::Event e;
        switch (op % 10) {
        case 0:
        case 1:
            e.type = op % 10 ? host::EventType::KeyUp : host::EventType::KeyDown;
            e.scancode = std::uint16_t((a & 0x80 ? host::scan::kExtended : 0) | (a & 0x7F));
            e.repeat = b & 1;
            d.push(e);
            break;
        case 2:
            e.type = host::EventType::Text;
            e.text = char32_t(a | (b & 0x07) << 8);
            d.push(e);
            break;
        case 3:
            d.move(a * 3, b * 2);
            break;
        case 4:
        case 5:
            e.type = op % 10 == 4 ? host::EventType::MouseDown : host::EventType::MouseUp;
            e.x = a * 3;
            e.y = b * 2;
            e.button = std::uint8_t(1 << (b % 3));
            e.buttons = e.type == host::EventType::MouseDown ? e.button : 0;
            d.push(e);
            break;
        case 6:
            d.wait(a);
            break;
        case 7:
            a & 1 ? CursorPush() : CursorPop();
            break;
        case 8: {
            Event posted;
            posted.type = kEvCommand;
            posted.code = a;
            EventPut(posted);
            break;
        }
        default:
            if (a & 1)
                CaretShow({std::int16_t(a * 3 - 20), std::int16_t(b * 2 - 10), std::int16_t(a * 3),
                           std::int16_t(b * 2 + 14)});
            else
                CaretHide();
            InsertSet(b % 3);
            MouseTrack(b & 4);
            break;
        }
        for (int n = 0; n < 8; ++n) {
            Event got;
            EventGet(got);
        }
    }
    for (int n = 0; n < 2000 && !d.script_done(); ++n) {
        Event got;
        EventGet(got);
    }
    while (!d.script_done()) { // what is left of the script is dropped
        host::Event drop;
        if (!d.poll_event(drop))
            d.virtual_clock().advance(256);
    }
    EventsDone(1);
    return 0;
}
