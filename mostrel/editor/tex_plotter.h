#pragma once
// Writes the drawing of picture items as LaTeX picture code with line
// specials; every command text comes from the resource context "TEX".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal.h"
#include "measure.h"
#include "mostrel/stream.h"

namespace mostrel::editor {

class TexPlotter final : public NullPlotter {
public:
    // Reads the keys and writes the heading. The text goes to a temporary file
    // beside the target as it is made, in pieces; Close puts it in place, and a
    // plotter never closed leaves the old file.
    TexPlotter(const std::string& file_name, const std::string& date);
    ~TexPlotter() override;
    TexPlotter(const TexPlotter&) = delete;
    TexPlotter& operator=(const TexPlotter&) = delete;
    void BeginPicture(int pass);
    // Writes the end and puts the file in place: 1, or 0 when it could not be written.
    int Close();

    void SetExtent(Rect r) { extent_ = r; }
    // Bytes of text made so far.
    std::size_t size() const { return spilled_ + used_; }

    void Text(Point p, const char* text, int colour, int font, int length, int just) override;
    void SetColour(int colour) override { colour_ = colour; }
    void SetLineStyle(int style) override { style_ = style; }
    void SetFill(int fill) override { fill_family_ = fill; }
    void MoveTo(Point p) override;
    void LineTo(Point p) override;
    void Begin() override;
    void End() override { fill_mode_ = false; }
    void Conic(Point c, int a, int b, int cc, std::int64_t k, Point s, Point e) override;
    void Pen(Point p, int size) override;

    // Hatching tables.
    std::vector<int> fill_dist, ofs_fill, num_fill, fill_matr;

private:
    void AddLineTo();
    void Put(Point p);
    void Add(std::string_view text);
    // Hands the text made so far to the file.
    void Spill();
    // Hands the first kSpillBytes of it to the file and keeps the rest.
    void SpillBlock();
    void Emit(const char* text, std::size_t size);
    void Segment(Point p);
    void Piece(Point c, int a, int b, int cc, std::int64_t k, Point from, Point to, int quadrant);

    std::string file_name_;
    std::unique_ptr<FileOutStream> file_;
    // The text not yet handed to the file: used_ bytes, with room after the
    // spill size for the longest piece a point writes.
    std::unique_ptr<char[]> out_;
    std::size_t used_ = 0;
    std::size_t spilled_ = 0;
    bool closed_ = false;
    std::string width_text_;
    bool width_changed_ = false, no_line_ = false, extent_started_ = false, stroke_started_ = false;
    bool fill_mode_ = false;
    std::string unit_dim_ = "pt";
    int unit_up_ = 1, unit_dn_ = 1, scale_up_ = 1, scale_dn_ = 1;
    // Picture units to hundredths, and to whole TeX units, when that is a
    // whole factor; 0 otherwise.
    std::int64_t hundredths_factor_ = 0, whole_factor_ = 0;
    std::string col_width_[16], pref_[16], post_[16];
    std::vector<std::string> fil_width_;
    std::vector<int> ofs_segm_, num_segm_, wid_segm_;
    int dash_first_ = 0, dash_end_ = 0, dash_index_ = 0, dash_left_ = 0;
    bool dashing_ = false;
    // The LineTo text padded to a whole store, when it is that short.
    char line_to_block_[32] = {};
    bool line_to_in_block_ = false;
    std::string move_to_, line_to_, point_, string_b_, string_e_, string_f_, just_h_[3], just_v_[3];
    // A string's text, and its braces' matches, kept from one string to the next.
    std::string label_;
    std::vector<std::size_t> label_close_;
    Rect extent_{};
    int pass_ = 0;
    int colour_ = 0, style_ = 0, fill_family_ = 0;
    Point current_{};
};

// A string's characters (code page 866) as formula text that prints as the
// screen shows them: x_1, a^2 and x_{12} stay an index and a power; TeX's
// special characters, runs of "_" and blanks are written to print as
// themselves, characters beyond ASCII in UTF-8. A long string's text takes
// several lines.
std::string TexLabel(std::string_view text);

// "%d.%02d" of v / 100 and v mod 100, with the sign written once in front.
std::string TexNumber(std::int32_t v);

// Writes the items that have every level of mask as TeX: 1, or 0 when the
// file could not be written.
int ExportTex(const PrimList& items, const std::string& file_name, const std::string& date = {},
              std::uint16_t mask = 0);
// The "-T" conversion; returns the process status (0 converted, 1 not), or
// -1 when the command line asks for none. Messages, for the output, are added
// to messages. A picture whose body cannot be read raises its error to the
// caller, after a message that names the file and says what is wrong with it.
int ConvertToTex(int argc, const char* const* argv, host::TerminalText& messages);

} // namespace mostrel::editor
