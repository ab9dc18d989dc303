#pragma once
// A push button whose face is a one-bit bitmap from the resources, drawn in
// two colours that swap their nibbles while it is pressed.
#include "mostrel/button.h"
#include "mostrel/resource.h"

namespace mostrel {

class BitMap : public Button {
public:
    BitMap(const char* name, const char* class_name, std::int32_t data, Callback callback);
    void LoadResources() override;
    void Layout(Rect* inner) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    RsrList bits;            // "BitMap": rows of 8 pixels a byte
    std::uint8_t normal = 0; // "Anorm"
    std::uint8_t centre = 0; // "Acenter"
    Rect bitmap{0, 0, -1, 0};
    int row_bytes = 0;
};

BitMap* BitMapNew(const char* name, const char* class_name, std::int32_t data,
                  Button::Callback callback);

} // namespace mostrel
