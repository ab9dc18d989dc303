/*
 * Shows the topics of a help container file in a framed window with a link viewer and a status
 * line. HelpOpen checks the file's header and stamp, sizes the title and text buffers, builds the
 * hidden window, loads topic 0 and installs an F1 hook. HelpShow reopens the stream and runs the
 * window modally, following chosen links through HelpTopic, whose bounded history HelpBack walks
 * back. All of this lives in one global HelpState that HelpClose frees, and each failure records a
 * message key for HelpLastError.
 */
#include "mostrel/help.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mostrel/container.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/help_file.h"
#include "mostrel/messages.h"
#include "mostrel/prompt.h"
#include "mostrel/scroll.h"
#include "mostrel/sound.h"
#include "mostrel/text_info.h"

namespace mostrel {

namespace {

constexpr std::uint16_t kKeyF1 = 315;
// This is the least history depth; the Stack resource can only raise it.
constexpr int kMinStack = 4;

struct Entry {
    int topic = 0;
    TextInfoPos pos;
};

struct HelpState {
    std::string file;
    std::unique_ptr<ContainerInStream> stream;
    HelpHeader header;
    std::vector<char> title, link_title, text;
    HelpRecord current;
    std::vector<Entry> history; // the oldest first
    // A nonzero value keeps the history across HelpShow calls.
    std::uint8_t hold_stack = 0;
    bool running = false; // HelpShow's modal run, whoever started it
    int stack = kMinStack;
    Control* window = nullptr;
    TextInfo* viewer = nullptr;
    Text* status = nullptr;
    std::unique_ptr<EventHook> hook;
};

std::unique_ptr<HelpState> gHelp;
const char* gLastError = nullptr;

RsrContext& HelpContext() {
    static RsrContext context{"Help", "Help", nullptr, nullptr};
    return context;
}

void Fail(const char* key) {
    gLastError = key;
    ErrorBox(nullptr, key);
}

bool Reopen() {
    gHelp->stream = std::make_unique<ContainerInStream>(gHelp->file.c_str(), 1024, kHelpSignature);
    // A stream in error is dropped, which leaves a null stream that Load and LinkShown test.
    if (gHelp->stream->error() != 0) {
        gHelp->stream.reset();
        return false;
    }
    return true;
}

void CloseFile() {
    gHelp->stream.reset();
}

void SetStatus(const char* text) {
    Text* status = gHelp->status;
    if (status == nullptr || !status->buffer)
        return;
    CellFill(*status->buffer, status->attribute, ' ', nullptr);
    if (text)
        CellWrite(*status->buffer, 3, 0, text, status->attribute, 0);
    WinInvalidate(status, nullptr);
}

// Loads the topic into the areas; an unreadable or damaged topic shows
// nothing and is reported.
void Load(int topic) {
    HelpState& h = *gHelp;
    bool ok = h.stream && HelpLoadTopic(*h.stream, h.header, topic, true, h.title.data(),
                                         h.text.data(), h.current);
    if (!ok) {
        h.current = HelpRecord{};
        // The text is emptied so the viewer shows no leftover text from the previous topic.
        h.text[0] = 0;
        Fail("Help");
    }
}

void Show(const TextInfoPos* pos) {
    HelpState& h = *gHelp;
    if (h.window == nullptr)
        return;
    MessageBox(h.window, h.title.data());
    SetStatus(nullptr);
    h.viewer->SetText(h.text.data());
    // The top line is reset before Update lays out the text, so a position saved in the history is
    // set against the new layout.
    h.viewer->top_line = 0;
    h.viewer->Update();
    if (pos) {
        TextInfoSetPos(*h.viewer, *pos);
        return;
    }
    // A new topic starts at its top, on the first link shown there.
    TextInfoSetPos(*h.viewer, TextInfoPos{0, 0, 0, 0});
    // When nothing is current at the top, the viewer is asked to choose again.
    if (TextInfoCurrent(*h.viewer) < 0)
        h.viewer->ChooseAgain(true);
}

// The viewer's callback for a link item. It puts the target topic's title in the status line,
// loading it without text into link_title and a local record, so the shown topic stays as it is.
// It returns 1 in all cases.
int LinkShown(TextInfo&, int item, int) {
    HelpState& h = *gHelp;
    SetStatus(nullptr);
    if (item >= 0 && item < h.current.links && h.stream) {
        HelpRecord record;
        const int target = HelpLink(h.text.data(), h.current, item);
        HelpLoadTopic(*h.stream, h.header, target, false, h.link_title.data(), nullptr, record);
        const std::string line = std::string("-> ") + h.link_title.data();
        SetStatus(line.c_str());
    }
    return 1;
}

void HookHandler(Event& event, EventHook& hook) {
    if (event.consumed || event.type != kEvKey || event.key != kKeyF1)
        return;
    if (!gHelp || gHelp->window == nullptr) {
        Fail("Help");
        // The hook is switched off after reporting, so later F1 presses are not handled here.
        hook.active = 0;
        return;
    }
    // Help already on the screen is not opened again, even when it was
    // shown by a caller other than this hook.
    if (gHelp->window->Is(kWinPassive) || gHelp->running || RepaintHold() > 0)
        return;
    // The hook is off during the nested run, so F1 pressed inside help does not reach this handler
    // again.
    event.consumed = 1;
    hook.active = 0;
    HelpShow(-1);
    hook.active = 1;
}

// Whoever destroys the help window, help stops using it: F1 then says so.
void WindowGone(Event& event, Control&) {
    // Clearing these pointers makes HelpShow and the hook report a failure instead of using a
    // destroyed window.
    if (event.type == kEvCommand && event.code == kNoteDestroy && gHelp) {
        gHelp->window = nullptr;
        gHelp->viewer = nullptr;
        gHelp->status = nullptr;
    }
}

CommandRow gCommands[] = {
    {"_GoHead", [] { HelpHome(); }, 0},
    {"_GoBack", [] { HelpBack(); }, 0},
    {nullptr, nullptr, 0},
};

void BuildWindow() {
    HelpState& h = *gHelp;
    Control* window = WinCreateFramed("HelpWin", kWinHidden | kWinTabStop, 0,
                                      kFrameBorder | kFrameTitle | kFrameCloseButton |
                                          kFrameMaximiseButton | kFrameScrollV | kFrameScrollH);
    WinInsert(window, new String("BtnBack", nullptr, 0, [](std::int32_t) { HelpBack(); }));
    h.status = new Text("Status", kWinPassive | kWinDisabled, kDockBottom);
    WinInsert(window, h.status);
    h.viewer = TextInfoNew("Help", h.text.data(), LinkShown);
    WinInsert(window, h.viewer);
    window->commands = gCommands;
    window->notify_callback = WindowGone;
    h.window = window;
    WinOpen(window, Display());
    window->FocusChild(h.viewer);
}

} // namespace

int HelpOpen(const char* file_name) {
    // Any earlier help is closed first, so a second open replaces its window and history.
    HelpClose();
    gLastError = nullptr;
    if (file_name == nullptr || Display() == nullptr) {
        Fail("Help");
        return -1;
    }
    gHelp = std::make_unique<HelpState>();
    HelpState& h = *gHelp;
    h.file = file_name;
    if (!Reopen() || !HelpReadHeader(*h.stream, h.header)) {
        gHelp.reset();
        Fail("Help");
        return -1;
    }
    const std::int32_t stamp = RsrLong(&HelpContext(), nullptr, "TimeComp");
    // A TimeComp of zero skips the check; any other value must equal the header's stamp.
    if (stamp != 0 && std::uint32_t(stamp) != h.header.stamp) {
        gHelp.reset();
        Fail("TimeHelp");
        return -1;
    }
    h.hold_stack = std::uint8_t(RsrChar(&HelpContext(), nullptr, "HoldStack"));
    h.stack = std::max<int>(kMinStack, RsrInt(&HelpContext(), nullptr, "Stack"));
    h.title.assign(h.header.title_area, 0);
    h.link_title.assign(h.header.title_area, 0);
    h.text.assign(HelpTextRoom(h.header) + 1, 0);
    BuildWindow();
    // Topic 0 is loaded without entering the history; the first HelpTopic call pushes its own
    // entry.
    Load(0);
    Show(nullptr);
    h.hook = std::make_unique<EventHook>("Help", HookHandler);
    // The stream stays closed until HelpShow reopens it.
    CloseFile();
    return 0;
}

void HelpClose() {
    if (!gHelp)
        return;
    // The hook goes first, so F1 cannot reach help while it is being torn down. Destroying the
    // window then clears its pointers through WindowGone while gHelp still exists.
    gHelp->hook.reset();
    if (gHelp->window)
        WindowDestroy(gHelp->window);
    gHelp.reset();
}

void HelpTopic(int topic) {
    if (!gHelp)
        return;
    HelpState& h = *gHelp;
    if (topic < 0 || topic >= h.header.topics)
        topic = 0;
    if (!h.history.empty()) {
        // Asking again for the topic already on top neither reloads it nor pushes it.
        if (h.history.back().topic == topic)
            return;
        // The scroll position of the topic being left is saved so HelpBack can restore it.
        if (h.viewer)
            TextInfoGetPos(*h.viewer, h.history.back().pos);
    }
    // At the depth limit the oldest entry is dropped. With a stack of 4 and 4 entries, the first
    // entry goes before the new one is pushed.
    if (int(h.history.size()) >= h.stack)
        h.history.erase(h.history.begin());
    h.history.push_back(Entry{topic, {}});
    Load(topic);
    Show(nullptr);
}

void HelpBack() {
    // Going back needs an entry below the current one.
    if (!gHelp || gHelp->history.size() < 2) {
        ErrorBeep();
        return;
    }
    HelpState& h = *gHelp;
    h.history.pop_back();
    Load(h.history.back().topic);
    Show(&h.history.back().pos);
}

void HelpHome() {
    HelpTopic(0);
}

int HelpShow(int topic) {
    if (!gHelp || gHelp->window == nullptr) {
        Fail("Help");
        return -1;
    }
    HelpState& h = *gHelp;
    if (topic < 0)
        topic = PromptHelpTopic();
    // Without HoldStack each run starts with an empty history, so the topic asked for is always
    // loaded.
    if (!h.hold_stack)
        h.history.clear();
    if (!Reopen()) {
        Fail("Help");
        return -1;
    }
    HelpTopic(topic);
    WinShow(h.window, 0);
    // Placed too small for a line of text, or off the screen, the window
    // would end its modal run at once: say so rather than show nothing.
    if (!h.window->Shown() || h.viewer->EmptyRect() || h.viewer->window_lines < 1) {
        WinShow(h.window, 2);
        CloseFile();
        Fail("HelpWin");
        return -1;
    }
    h.running = true;
    // Cleared however the run ends, an error raised in it included, so that
    // F1 can open help again afterwards.
    struct RunEnd {
        ~RunEnd() {
            if (gHelp)
                gHelp->running = false;
        }
    } run_end;
    for (;;) {
        const int result = WinRunModal(h.window, false);
        // The run ends on a negative result, or when help or its window went away during the run.
        if (!gHelp || !gHelp->window || result < 0)
            break;
        // A non-negative result is a link index of the current topic; a result at or beyond its
        // link count is reported.
        if (result < h.current.links)
            HelpTopic(HelpLink(h.text.data(), h.current, result));
        else
            Fail("Help");
    }
    if (gHelp && gHelp->window) {
        WinShow(gHelp->window, 2);
        CloseFile();
    }
    return 0;
}

Control* HelpWindow() {
    return gHelp ? gHelp->window : nullptr;
}

TextInfo* HelpViewer() {
    return gHelp ? gHelp->viewer : nullptr;
}

int HelpCurrentTopic() {
    return gHelp && !gHelp->history.empty() ? gHelp->history.back().topic : -1;
}

const char* HelpLastError() {
    return gLastError;
}

} // namespace mostrel
