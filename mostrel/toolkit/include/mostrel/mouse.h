#pragma once
// The mouse device under the event manager: the mouse driver (interrupt 33h)
// with a nested hide count, cursor shapes from the resources, and the detectors
// of presses, double clicks, held buttons, releases and movement.
#include <cstdint>

#include "mostrel/resource.h"

namespace mostrel {

constexpr std::int32_t kMouseDefaultDelay = 250;

// Interrupt 33h with AX = function; bx, cx and dx in and out (any may be null).
std::uint16_t MouseDriverCall(std::uint16_t function, std::uint16_t* bx, std::uint16_t* cx,
                              std::uint16_t* dx);

// Reads the settings under a context "Mouse" inside outer; the present flag.
// wait_shape and click_shape get the numbers of the busy and click-wait shapes.
int MouseInit(int enable, const RsrContext* outer, int* wait_shape, int* click_shape);
void MouseDone();
bool MouseDevicePresent();
void MouseClicksReset();
void MouseDriverSetPos(int x, int y);
void MouseDriverShape(int n);
int MouseSelectedShape();
void MouseRead(int* x, int* y, int* buttons);
// 0 nothing, 1 press, 2 double click, 3 button still down after the interval.
int MousePressPoll(int* x, int* y, int* button);
// Milliseconds until MousePressPoll() reports the held button (the largest value
// when no press is waiting for that).
std::uint32_t MouseMsToHeld();
// A mouse button is down now.
bool MouseButtonsHeld();
int MouseReleasePoll(int* x, int* y, int* button);
int MouseMovePoll(int* x, int* y, int* button);
void MouseDriverHide();
void MouseDriverShow();
int MouseHideCount();
void MouseSetPage(int page);

// The shape-request flag (set when the mouse moves) and movement tracking.
bool MouseShapeRequested();
void MouseShapeRequest(bool on);
void MouseTracking(bool on);
std::int32_t MouseDoubleClickDelay();

} // namespace mostrel
