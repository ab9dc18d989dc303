// Atom tables: a local one per program and the global one. String atoms count
// their references and compare without case, as the system's case rules have it.
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "win16/kernel.h"

namespace {

// Upper case of code page 1252 letters, accented ones included.
char ansi_upper(char c) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return char(u - 0x20);
    if (u == 0x9A || u == 0x9C || u == 0x9E)
        return char(u - 0x10);
    if (u == 0xFF)
        return char(0x9F);
    return c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ansi_upper(a[i]) != ansi_upper(b[i]))
            return false;
    return true;
}

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr std::size_t kMaxName = 255;

// "#1234" names an integer atom.
bool integer_name(std::string_view name, ATOM& value) {
    if (name.size() < 2 || name[0] != '#')
        return false;
    unsigned v = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), v);
    if (ec != std::errc() || end != name.data() + name.size() || v == 0 || v >= kFirstStringAtom)
        return false;
    value = ATOM(v);
    return true;
}

class AtomTable {
public:
    ATOM add(const char* name) {
        ATOM a;
        if (int_atom(name, a))
            return a;
        std::string_view n(name);
        if (n.empty() || n.size() > kMaxName)
            return 0;
        if (integer_name(n, a))
            return a;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].refs && same_name(slots_[i].name, n)) {
                ++slots_[i].refs;
                return ATOM(kFirstStringAtom + i);
            }
        std::size_t i = 0;
        while (i < slots_.size() && slots_[i].refs)
            ++i;
        if (i >= 0x10000 - kFirstStringAtom)
            return 0;
        if (i == slots_.size())
            slots_.emplace_back();
        slots_[i] = {std::string(n), 1};
        return ATOM(kFirstStringAtom + i);
    }
    ATOM find(const char* name) const {
        ATOM a;
        if (int_atom(name, a))
            return a;
        std::string_view n(name);
        if (integer_name(n, a))
            return a;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].refs && same_name(slots_[i].name, n))
                return ATOM(kFirstStringAtom + i);
        return 0;
    }
    ATOM remove(ATOM atom) {
        if (atom > 0 && atom < kFirstStringAtom)
            return 0;
        Slot* s = slot(atom);
        if (!s)
            return atom;
        --s->refs;
        return 0;
    }
    UINT name(ATOM atom, char* buffer, int size) const {
        if (!buffer || size <= 0)
            return 0;
        std::string text;
        if (atom > 0 && atom < kFirstStringAtom) {
            text.append(1, '#').append(std::to_string(atom));
        } else if (const Slot* s = const_cast<AtomTable*>(this)->slot(atom)) {
            text = s->name;
        } else {
            buffer[0] = 0;
            return 0;
        }
        std::size_t n = std::min(text.size(), std::size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return UINT(n);
    }

private:
    struct Slot {
        std::string name;
        unsigned refs = 0;
    };
    static bool int_atom(const char* name, ATOM& value) {
        auto v = reinterpret_cast<std::uintptr_t>(name);
        if (v >= 0x10000)
            return false;
        value = v < kFirstStringAtom ? ATOM(v) : 0;
        return true;
    }
    Slot* slot(ATOM atom) {
        if (atom < kFirstStringAtom || std::size_t(atom - kFirstStringAtom) >= slots_.size())
            return nullptr;
        Slot& s = slots_[atom - kFirstStringAtom];
        return s.refs ? &s : nullptr;
    }
    std::vector<Slot> slots_;
};

AtomTable& local_atoms() {
    static AtomTable table;
    return table;
}
AtomTable& global_atoms() {
    static AtomTable table;
    return table;
}

} // namespace

BOOL InitAtomTable(int size) {
    return size > 0;
}
ATOM AddAtom(const char* name) {
    return name ? local_atoms().add(name) : 0;
}
ATOM FindAtom(const char* name) {
    return name ? local_atoms().find(name) : 0;
}
ATOM DeleteAtom(ATOM atom) {
    return local_atoms().remove(atom);
}
UINT GetAtomName(ATOM atom, char* buffer, int size) {
    return local_atoms().name(atom, buffer, size);
}
ATOM GlobalAddAtom(const char* name) {
    return name ? global_atoms().add(name) : 0;
}
ATOM GlobalFindAtom(const char* name) {
    return name ? global_atoms().find(name) : 0;
}
ATOM GlobalDeleteAtom(ATOM atom) {
    return global_atoms().remove(atom);
}
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size) {
    return global_atoms().name(atom, buffer, size);
}
