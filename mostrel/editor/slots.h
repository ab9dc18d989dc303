#pragma once
// The ten picture slots: per open picture its view, its name and its undo
// journal; the current picture is the slot of the last activated frame.
#include <array>
#include <cstdint>
#include <string>

#include "mostrel/window.h"

namespace mostrel::editor {

class PictureView;
struct UndoRecord;

constexpr int kSlotCount = 10;

struct PictureSlot {
    std::int16_t index = 0;
    PictureView* view = nullptr; // null: the slot is free
    char name[10] = {};          // "Mostr%d", the frame's instance name
    std::string path;
    std::uint16_t from_library = 0;
    std::uint16_t undo_count = 0;
    std::uint16_t redo_count = 0;
    UndoRecord* undo_newest = nullptr;
    UndoRecord* undo_oldest = nullptr;
    UndoRecord* redo_oldest = nullptr;
    UndoRecord* redo_newest = nullptr;
};

struct Pictures {
    std::array<PictureSlot, kSlotCount>* slots = nullptr;
    PictureSlot* current = nullptr;
    PictureView* view = nullptr;
    int index = -1;
    int open = 0;
    std::string work_file;
};
Pictures& Pics();

void PictureSlotsInit(const std::string& temp_directory);
void PictureSlotsDone();
// The frame's picture becomes current; null: none.
void PictureSelect(Control* frame);
// The topmost picture frame of the desktop that is neither iconified nor hidden.
void SelectFirstPicture(Control* desktop);
// The first free slot, null when all ten are in use.
PictureSlot* SlotFree();

// Puts the view into a new picture frame on the desktop in the first free
// slot and makes it current; null (the view untouched) when all are in use.
Control* PictureFrameOpen(Control* desktop, PictureView* view, const std::string& path);

// Hooks of picture frames; the frame keeps its slot in user[0].
void FrameNotify(Event& event, Control& frame);
void FramePostEvent(Event& event, Control& frame);
// Set by the journal when it is built; clears a slot's undo and redo lists.
extern void (*SlotJournalClear)(PictureSlot& slot);
// Asked before a frame closes; 0 keeps it open.
extern int (*SlotAskSave)(PictureSlot& slot);

} // namespace mostrel::editor
