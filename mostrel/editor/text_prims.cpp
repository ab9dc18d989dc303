#include <algorithm>

#include "items.h"
#include "mostrel/error_context.h"

namespace mostrel::editor {

TextBearingPrim::TextBearingPrim(int t, const char* default_text)
    : Prim(t, 1), text(default_text), justification(std::int16_t(Current().justification)) {}

TextBearingPrim::TextBearingPrim(int t, int code, RecordIn& in, const char* default_text)
    : Prim(t, code, in) {
    ErrorBuild(
        [&] {
            int n = in.Int();
            if (n >= 1) {
                // The stored length counts the terminating zero; the text
                // ends at the first zero, and without one the record is damaged.
                if (n > in.Left())
                    ErrorRaise(kErrorBadData);
                std::string bytes(std::size_t(n), '\0');
                in.Bytes(bytes.data(), n);
                const std::size_t end = bytes.find('\0');
                if (end == std::string::npos)
                    ErrorRaise(kErrorBadData);
                text.assign(bytes, 0, end);
            } else {
                text = default_text;
            }
            if (code == kJustString || code == kJustText)
                justification = std::int8_t(in.Byte());
        },
        [&] {});
}

void TextBearingPrim::WriteTail(RecordOut& out) {
    out.Word(int(text.size()) + 1);
    out.Bytes(text.c_str(), std::int32_t(text.size()) + 1);
    if (justification != 0)
        out.Byte(justification);
}

void TextBearingPrim::Write(RecordOut& out) {
    WriteBase(out, justification == 0 ? type - 11 : type);
    WriteTail(out);
}

StringPrim::StringPrim() : TextBearingPrim(kJustString, kDefaultString) {
    font = std::int8_t(Current().font);
}

StringPrim::StringPrim(int code, RecordIn& in) : TextBearingPrim(kJustString, code, in, kDefaultString) {
    font = std::int8_t(in.Byte());
}

void StringPrim::Draw(GraphicObject& g, int) {
    g.Begin();
    g.Text(head->pos(), text.c_str(), colour, font, 0, justification);
    g.End();
}

void StringPrim::Write(RecordOut& out) {
    TextBearingPrim::Write(out);
    out.Byte(font);
}

void StringPrim::Print(std::string& out) {
    PrintBase(out, kJustString);
    Appendf(out, "%d\n", font);
    out += text;
    out += '\n';
}

void TextPrim::Draw(GraphicObject& g, int) {
    g.SetColour(colour);
    g.Begin();
    g.AttrText(head->pos(), text.c_str(), justification);
    g.End();
}

void TextPrim::Print(std::string& out) {
    PrintBase(out, kJustText);
    Appendf(out, "%d\n", int(std::count(text.begin(), text.end(), '\n')) + 1);
    out += text;
    out += "\nEndText\n";
}

} // namespace mostrel::editor
