#pragma once
// The X clipboard offered as a picture: a window of its own on its own
// connection owns the CLIPBOARD selection and answers other programs' requests
// for "image/png" (and for the list of targets). SDL2 offers only text.
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class XSelection {
public:
    // Null when there is no X display or libX11 cannot be loaded.
    static std::unique_ptr<XSelection> open();
    virtual ~XSelection() = default;

    // Owns the clipboard with this picture; false when the server refused.
    virtual bool offer(std::vector<std::uint8_t> png) = 0;
    // Drops the picture (another owner has or will take the clipboard).
    virtual void withdraw() = 0;
    // Whether the clipboard is still this picture's (asks the server).
    virtual bool owns() = 0;
    // Answers what other programs asked since the last call.
    virtual void pump() = 0;
    // The connection's descriptor, to be woken when a request comes.
    virtual int descriptor() const = 0;
};

} // namespace host
