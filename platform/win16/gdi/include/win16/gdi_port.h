#pragma once
// What this port adds to the drawing interface for the window layer and for tests.
#include <string>
#include <vector>

#include "host/frame_buffer.h"
#include "win16/gdi.h"

namespace win16 {

// The rectangles of a region, top to bottom and left to right, none overlapping.
std::vector<RECT> RegionRects(HRGN region);

// Draws count characters one to a cell, character i at (x + step * i, y): what
// as many one-character TextOut calls would draw (and a recording context
// records), with the context looked up and its font and ink found once.
BOOL TextOutCells(HDC dc, int x, int y, int step, const char* text, int count);

// One step of a pen: a MoveTo to `to`, or a LineTo when draw is set.
struct PenStep {
    POINT to;
    bool draw;
};
// Takes the steps in turn: what as many MoveTo and LineTo calls would draw (and
// a recording context records), with the context looked up and its pen found once.
BOOL PenSteps(HDC dc, const PenStep* steps, int count);

// Pens, brushes, fonts, regions, bitmaps, metafiles and contexts alive now (stock
// objects not counted): a leak shows as a count that grows.
int LiveGdiObjects();

// A context that draws nothing and logs every call made on it, one line per call
// ("LineTo 10 20"), in logical coordinates as the caller gave them.
HDC CreateRecordingDC();

// The pixels of a colour bitmap (0x00RRGGBB); false for another handle.
bool BitmapPicture(HBITMAP bitmap, host::FrameBuffer& out);
std::vector<std::string> RecordedCalls(HDC dc);

// Starts looking for the host's fonts on a thread of its own, for a program to
// call as its window opens (host::DisplayOptions::connected): the first text
// drawn then finds them ready instead of waiting for them. The fonts found are
// the same either way.
void PrepareFonts();

// What became of the last document a printer context sent to a print queue: the
// queue's number for the job (0 when none went), and why the queue refused it
// (as the system says it, UTF-8; empty when it took the job).
struct QueuedJob {
    int job = 0;
    std::string refusal;
};
QueuedJob LastQueuedJob(HDC printer);

} // namespace win16
