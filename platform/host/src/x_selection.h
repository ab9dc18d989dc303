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

// Lets a request aimed at a window that is already gone fail quietly instead of
// ending the program through Xlib's default handler: another program's
// requestor that quit before its answer, or a wake-up SDL sends to its own
// window from another thread just as that window is destroyed. Every other
// error goes to the handler there was before. Once per process; does nothing
// without libX11.
void tolerate_vanished_windows();

// Runs last_words when a connection to the X server breaks, before Xlib's
// handler there was before (which ends the program). Once per process; does
// nothing without libX11.
void on_lost_x_connection(void (*last_words)());

} // namespace host
