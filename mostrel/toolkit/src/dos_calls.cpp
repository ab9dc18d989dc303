#include "dos_calls.h"

#include <algorithm>

#include "mostrel/pc_machine.h"
#include "pc/dos_paths.h"

namespace mostrel::dos {

namespace {

constexpr std::uint16_t kChunk = 4096;

// A name in conventional memory, zero-terminated; too long a name is refused
// rather than cut to another name.
bool PutName(DosBlock& block, std::string_view name) {
    if (name.size() > pc::kMaxDosPath || name.find('\0') != std::string_view::npos)
        return false;
    block.Write(0, name.data(), std::uint16_t(name.size()));
    const std::uint8_t zero = 0;
    block.Write(std::uint16_t(name.size()), &zero, 1);
    return true;
}

std::int32_t Result(const pc::Registers& r) {
    return r.carry() ? -std::int32_t(r.ax) : std::int32_t(r.ax);
}

std::int32_t NameCall(std::uint16_t ax, std::string_view name, std::uint16_t cx = 0) {
    DosBlock block(pc::kMaxDosPath + 1);
    if (!PutName(block, name))
        return -pc::dos_error::kPathNotFound;
    return Result(PcInt(0x21, pc::Registers{.ax = ax, .cx = cx, .dx = 0, .ds = block.segment()}));
}

} // namespace

std::int32_t CreateNew(std::string_view name) {
    return NameCall(0x5B00, name);
}

std::int32_t Open(std::string_view name, std::uint8_t access) {
    return NameCall(std::uint16_t(0x3D00 | access), name);
}

std::int32_t Close(std::uint16_t handle) {
    return Result(PcInt(0x21, pc::Registers{.ax = 0x3E00, .bx = handle}));
}

std::int32_t Remove(std::string_view name) {
    return NameCall(0x4100, name);
}

bool Exists(std::string_view name) {
    return NameCall(0x4300, name) >= 0;
}

std::int32_t Seek(std::uint16_t handle, std::uint32_t offset, std::uint8_t whence,
                  std::uint32_t* at) {
    const pc::Registers r = PcInt(0x21, pc::Registers{.ax = std::uint16_t(0x4200 | whence),
                                                      .bx = handle,
                                                      .cx = std::uint16_t(offset >> 16),
                                                      .dx = std::uint16_t(offset)});
    if (r.carry())
        return -std::int32_t(r.ax);
    if (at)
        *at = std::uint32_t(r.dx) << 16 | r.ax;
    return 0;
}

std::int32_t Write(std::uint16_t handle, const void* data, std::uint32_t length) {
    if (length == 0) // DOS sets the file's end here
        return Result(PcInt(0x21, pc::Registers{.ax = 0x4000, .bx = handle, .cx = 0}));
    DosBlock buffer(kChunk);
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < length) {
        const auto n = std::uint16_t(std::min<std::uint32_t>(kChunk, length - done));
        buffer.Write(0, p + done, n);
        const pc::Registers r = PcInt(
            0x21,
            pc::Registers{.ax = 0x4000, .bx = handle, .cx = n, .dx = 0, .ds = buffer.segment()});
        if (r.carry())
            return -std::int32_t(r.ax);
        done += r.ax;
        if (r.ax < n)
            break; // the disk is full
    }
    return std::int32_t(done);
}

std::int32_t Read(std::uint16_t handle, void* data, std::uint32_t length) {
    DosBlock buffer(kChunk);
    auto* p = static_cast<std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < length) {
        const auto n = std::uint16_t(std::min<std::uint32_t>(kChunk, length - done));
        const pc::Registers r = PcInt(
            0x21,
            pc::Registers{.ax = 0x3F00, .bx = handle, .cx = n, .dx = 0, .ds = buffer.segment()});
        if (r.carry())
            return -std::int32_t(r.ax);
        buffer.Read(0, p + done, r.ax);
        done += r.ax;
        if (r.ax < n)
            break; // end of the file
    }
    return std::int32_t(done);
}

std::int64_t FreeSpace(std::uint8_t drive) {
    const pc::Registers r = PcInt(0x21, pc::Registers{.ax = 0x3600, .dx = drive});
    if (r.ax == 0xFFFF)
        return -1;
    return std::int64_t(r.ax) * r.bx * r.cx;
}

std::string Environment(std::string_view name) {
    for (const std::string& entry : Pc().dos().environment()) {
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos && std::string_view(entry).substr(0, eq) == name)
            return entry.substr(eq + 1);
    }
    return {};
}

std::string ProgramPath() {
    pc::Machine& m = Pc();
    const std::uint16_t env = m.dos().environment_segment();
    std::uint32_t at = pc::linear(env, 0);
    const std::uint32_t end = at + 32768;
    // Past the strings and their closing zero, a count word, then the path.
    while (at + 1 < end && !(m.memory().read8(at) == 0 && m.memory().read8(at + 1) == 0))
        ++at;
    at += 4;
    auto bytes = m.memory().read_string(at, pc::kMaxDosPath);
    return {bytes.begin(), bytes.end()};
}

std::int32_t Exec(std::string_view program, std::string_view tail,
                  const std::vector<std::uint8_t>& environment) {
    if (tail.size() > 126)
        return -pc::dos_error::kBadFormat;
    // Program name, command tail (count, text, CR), parameter block, environment.
    DosBlock data(pc::kMaxDosPath + 1 + 128 + 14);
    if (!PutName(data, program))
        return -pc::dos_error::kPathNotFound;
    const std::uint16_t tail_at = pc::kMaxDosPath + 1, block_at = tail_at + 128;
    const std::uint8_t count = std::uint8_t(tail.size()), cr = 0x0D;
    data.Write(tail_at, &count, 1);
    data.Write(std::uint16_t(tail_at + 1), tail.data(), count);
    data.Write(std::uint16_t(tail_at + 1 + count), &cr, 1);
    DosBlock env(std::uint16_t(std::max<std::size_t>(environment.size(), 2)));
    const std::uint8_t empty[2] = {0, 0};
    if (environment.empty())
        env.Write(0, empty, 2);
    else
        env.Write(0, environment.data(), std::uint16_t(environment.size()));
    // Environment segment, command tail, and two file control blocks the child
    // does not get.
    const std::uint16_t parameters[7] = {env.segment(), tail_at, data.segment(), 0, 0, 0, 0};
    data.Write(block_at, parameters, sizeof parameters);
    const pc::Registers r = PcInt(
        0x21,
        pc::Registers{
            .ax = 0x4B00, .bx = block_at, .dx = 0, .ds = data.segment(), .es = data.segment()});
    if (r.carry())
        return -std::int32_t(r.ax);
    return PcInt(0x21, pc::Registers{.ax = 0x4D00}).ax;
}

} // namespace mostrel::dos
