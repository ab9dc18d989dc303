#pragma once
// Push buttons: a pixel-image face that fires a command, a callback or a key
// when pressed, optionally repeating while held.
#include <vector>

#include "mostrel/pixel_image.h"

namespace mostrel {

enum ButtonKind : std::uint8_t {
    kButtonCommand = 0x01,
    kButtonCallback = 0x02,
    kButtonRepeat = 0x04,
    kButtonSticky = 0x08,
    kButtonIcon = 0x10,
    kButtonOfParent = 0x20,
    kButtonForward = 0x40,
};

// Window flags a button uses beyond the common ones.
enum ButtonWindowFlags : std::uint16_t {
    kWinRepeating = 0x200,
    kWinDefault = 0x400,
};

class Button : public IconWindow {
public:
    using Callback = void (*)(std::int32_t data);

    // The frame buttons are chosen by instance name.
    explicit Button(const char* name);
    void LoadResources() override;
    void OwnerDeactivated() override;
    void Layout(Rect* inner) override;
    void Update() override;
    void HandleEvent(Event& event) override;

    // Turns the event into what the button sends.
    void Fire(Event& event);
    void Release();

    std::uint8_t pressed = 0; // counts null events while repeating
    std::uint8_t kind = 0;
    std::int32_t value = 0;
    Callback callback = nullptr;
    Window* target = nullptr;    // kind 0x40
    std::uint8_t drag_shape = 0; // "MsMove"

private:
    void StopRepeat();
    bool Inside(Point p) const;
    void Track(Event& event);
    bool DragIconOwner(Event& event);
};

class String : public Button {
public:
    String(const char* name, const char* class_name, std::int32_t data, Callback callback);
    void LoadResources() override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    std::uint8_t normal = 0; // "Anorm"
    std::uint8_t centre = 0; // "Acenter"
    std::uint8_t hot = 0;    // "Ahigh"
    const char* text = nullptr;
    std::vector<const char*> texts;
    std::uint8_t font = 0;
    std::uint8_t height = 8; // "Ysize"
};

void StringSelect(String& button, int n);

} // namespace mostrel
