#pragma once
// Pictures compared pixel for pixel with a stored PNG. VIEW_WRITE_GOLDEN=1
// writes the stored ones instead; a mismatch leaves the picture drawn and a diff
// (differing pixels red over a faded copy) under TEST_OUTPUT_DIR.
#include <cstdlib>
#include <string>

#include "host/frame_buffer.h"
#include "host/png.h"

namespace kormila::test {

inline host::FrameBuffer Difference(const host::FrameBuffer& a, const host::FrameBuffer& b) {
    host::FrameBuffer d(a.width(), a.height(), 0xFFFFFF);
    for (int y = 0; y < a.height() && y < b.height(); ++y)
        for (int x = 0; x < a.width() && x < b.width(); ++x) {
            const std::uint32_t p = a.pixel(x, y);
            if (p != b.pixel(x, y)) {
                d.set_pixel(x, y, 0xFF0000);
                continue;
            }
            // Faded: each channel moved three quarters of the way to white.
            std::uint32_t q = 0;
            for (int s = 0; s < 24; s += 8) {
                const std::uint32_t c = (p >> s) & 0xFF;
                q |= ((c + 3 * 255) / 4) << s;
            }
            d.set_pixel(x, y, q);
        }
    return d;
}

// "" when the picture matches tests/golden/<name>.png, else what differs.
inline std::string CompareAuGolden(const std::string& nom, const host::FrameBuffer& image) {
    const std::string chemin = "view/tests/golden/" + nom + ".png";
    const char* ecrire = std::getenv("VIEW_WRITE_GOLDEN");
    if (ecrire && std::string(ecrire) == "1") {
        std::string erreur;
        return host::write_png(chemin, image, &erreur) ? "" : erreur;
    }
    std::string erreur;
    auto garde = host::read_png(chemin, &erreur);
    if (!garde)
        return erreur;
    if (garde->width() != image.width() || garde->height() != image.height())
        return "sizes differ";
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += garde->pixel(x, y) != image.pixel(x, y);
    if (n == 0)
        return "";
    if (const char* dir = std::getenv("TEST_OUTPUT_DIR")) {
        host::write_png(std::string(dir) + "/" + nom + "_actual.png", image);
        host::write_png(std::string(dir) + "/" + nom + "_diff.png", Difference(*garde, image));
    }
    return std::to_string(n) + " pixels differ from " + chemin;
}

} // namespace kormila::test
