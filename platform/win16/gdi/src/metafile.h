#pragma once
// Memory metafiles: the calls made on a metafile context, kept as records that
// can be played on any context. Objects selected while recording are copied into
// the record, so the picture does not depend on the caller keeping them.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "device_context.h"

namespace win16 {

// Every recorded call, named as the interface names it.
#define WIN16_META_OPS(X)                                                                          \
    X(SetROP2)                                                                                     \
    X(SetBkMode)                                                                                   \
    X(SetBkColor)                                                                                  \
    X(SetTextColor)                                                                                \
    X(SetPolyFillMode)                                                                             \
    X(SetTextAlign)                                                                                \
    X(SetBrushOrg)                                                                                 \
    X(SetMapMode)                                                                                  \
    X(SetWindowOrg)                                                                                \
    X(SetWindowExt) X(SetViewportOrg) X(SetViewportExt) X(OffsetWindowOrg) X(OffsetViewportOrg)    \
        X(ScaleWindowExt) X(ScaleViewportExt) X(SaveDC) X(RestoreDC) X(SelectObject)               \
            X(SelectClipRgn) X(OffsetClipRgn) X(IntersectClipRect) X(ExcludeClipRect) X(SetPixel)  \
                X(MoveTo) X(LineTo) X(Polyline) X(Polygon) X(PolyPolygon) X(Rectangle)             \
                    X(RoundRect) X(Ellipse) X(Arc) X(Chord) X(Pie) X(FillRect) X(FrameRect)        \
                        X(InvertRect) X(DrawFocusRect) X(PatBlt) X(FillRgn) X(PaintRgn)            \
                            X(InvertRgn) X(FrameRgn) X(TextOut) X(ExtTextOut) X(BitBlt)            \
                                X(StretchBlt) X(PlayMetaFile)

enum class MetaOp {
#define WIN16_META_ENUM(name) name,
    WIN16_META_OPS(WIN16_META_ENUM)
#undef WIN16_META_ENUM
};

struct MetaRecord {
    MetaOp op;
    std::vector<int> args;
    std::string text;
    // A copy of the object a call names (the selected pen, the filling brush, the
    // clip region, the copied bitmap).
    std::shared_ptr<const GdiObject> object;
    std::shared_ptr<const GdiObject> brush; // the brush of FillRgn and FrameRgn
};

struct MetaRecorder {
    bool log_only = false; // a recording context for tests: keeps a readable log
    std::vector<MetaRecord> records;
    void add(MetaOp op, std::vector<int> args, std::string text = {},
             std::shared_ptr<const GdiObject> object = nullptr,
             std::shared_ptr<const GdiObject> brush = nullptr);
};

// A call of numbers, and a selection, recorded out of line: the calls that
// record them stay light on the contexts that draw.
[[gnu::cold, gnu::noinline]] void record_numbers(MetaRecorder& rec, MetaOp op,
                                                 std::initializer_list<int> args);
[[gnu::cold, gnu::noinline]] void record_select(MetaRecorder& rec, const void* handle);

// The recorder of a metafile or recording context, or nullptr for a drawing one.
MetaRecorder* recorder_of(HDC dc);
// A copy of an object for a record (nullptr when the handle is not an object).
std::shared_ptr<const GdiObject> copy_for_record(const void* handle);

} // namespace win16
