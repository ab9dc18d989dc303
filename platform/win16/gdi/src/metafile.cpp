/*
 * Keeps the calls made on a metafile or recording context as records, and plays them back on any
 * drawing context. make_recording_dc gives a context a MetaRecorder, and record_numbers and
 * record_select append to it. A selection stores a value copy of the object, not its handle.
 * CloseMetaFile moves the records into a Metafile object. PlayMetaFile replays each record through
 * the same public calls, reviving each copied object as a temporary live object; afterwards it
 * reselects the context's own pen, brush and font, drops saves left open, and deletes everything
 * it revived.
 */
#include "metafile.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "win16/gdi_port.h"

namespace win16 {

namespace {

// Built from the same list as MetaOp, so indexing by an op's enum value gives its name; adding an
// op to WIN16_META_OPS adds both.
constexpr std::array kOpNames{
#define WIN16_META_NAME(name) std::string_view(#name),
    WIN16_META_OPS(WIN16_META_NAME)
#undef WIN16_META_NAME
};

// Each text begins with a space so that log_line can append it directly. snprintf cuts anything
// past 127 characters, and a face name is cut at 32. Kinds with no case here, such as a metafile,
// read as " metafile".
std::string describe(const GdiObject& o) {
    char buf[128];
    switch (o.kind) {
    case ObjectKind::Pen:
        std::snprintf(buf, sizeof buf, " pen %d %d 0x%06X", o.pen.style, o.pen.width,
                      unsigned(o.pen.color));
        return buf;
    case ObjectKind::Brush:
        std::snprintf(buf, sizeof buf, " brush %d 0x%06X %d", o.brush.style,
                      unsigned(o.brush.color), o.brush.hatch);
        return buf;
    case ObjectKind::Font:
        std::snprintf(buf, sizeof buf, " font %d %d %d %d %d %d \"%.32s\"", o.font.lfHeight,
                      o.font.lfWidth, o.font.lfWeight, o.font.lfItalic, o.font.lfUnderline,
                      o.font.lfStrikeOut, o.font.lfFaceName);
        return buf;
    case ObjectKind::Region: {
        RECT b = o.region.box();
        std::snprintf(buf, sizeof buf, " region %d %d %d %d", b.left, b.top, b.right, b.bottom);
        return buf;
    }
    case ObjectKind::Bitmap:
        std::snprintf(buf, sizeof buf, " bitmap %d %d", o.bitmap.pixels.width(),
                      o.bitmap.pixels.height());
        return buf;
    default:
        return " metafile";
    }
}

// Example: a Rectangle record with args 1, 2, 3, 4 logs as "Rectangle 1 2 3 4". A SelectClipRgn
// without a region logs " none". The two text calls always show quotes, so an empty string still
// appears.
std::string log_line(const MetaRecord& r) {
    std::string s(kOpNames[std::size_t(r.op)]);
    for (int a : r.args)
        s.append(1, ' ').append(std::to_string(a));
    if (r.object)
        s += describe(*r.object);
    else if (r.op == MetaOp::SelectClipRgn)
        s += " none";
    if (r.brush)
        s += describe(*r.brush);
    if (!r.text.empty() || r.op == MetaOp::TextOut || r.op == MetaOp::ExtTextOut)
        s += " \"" + r.text + "\"";
    return s;
}

// A log-only context gets the Recording kind, which CloseMetaFile refuses, so its records stay
// readable through RecordedCalls for as long as the context lives.
HDC make_recording_dc(bool log_only) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = log_only ? DcKind::Recording : DcKind::Metafile;
    dc->recorder = std::make_unique<MetaRecorder>();
    dc->recorder->log_only = log_only;
    init_dc_state(*dc);
    return add_dc(std::move(dc));
}

// Makes a live object from a recorded copy, for the length of a playback.
HGDIOBJ revive(const GdiObject& copy) {
    auto o = std::make_unique<GdiObject>(copy);
    // A copy of a stock or selected object would otherwise outlive playback: DeleteObject never
    // removes stock objects and refuses selected ones.
    o->stock = false;
    o->selected = 0;
    o->bitmap.selected = 0;
    return add_object(std::move(o));
}

// Objects made while playing, deleted when the playback ends.
struct Playback {
    std::vector<HGDIOBJ> made;
    // Each call revives a fresh object, even when the same record is played twice, and keeps its
    // handle for deletion. A record without an object yields nullptr, which the call receives as
    // is.
    HGDIOBJ make(const std::shared_ptr<const GdiObject>& copy) {
        if (!copy)
            return nullptr;
        HGDIOBJ h = revive(*copy);
        made.push_back(h);
        return h;
    }
};

// Missing arguments read as zero, so a short record never reads past its arguments.
int arg(const MetaRecord& r, std::size_t i) {
    return i < r.args.size() ? r.args[i] : 0;
}

// Reads coordinate pairs starting at index first; an odd trailing value is dropped. Example: args
// 1, 2, 3, 4, 5 give (1,2) and (3,4). The pointer stays valid until store changes.
const POINT* points(const MetaRecord& r, std::size_t first, std::vector<POINT>& store) {
    store.clear();
    for (std::size_t i = first; i + 1 < r.args.size(); i += 2)
        store.push_back({r.args[i], r.args[i + 1]});
    return store.data();
}

// Raised for each play in progress. Nested PlayMetaFile records are followed only below eight
// levels, which stops a picture that contains itself.
int depth = 0; // nested playback guard

void play(HDC dc, const MetafileData& mf, Playback& pb);

// Each record calls the public function of the same name with its arguments in recorded order. The
// target context's current mapping, clip and selections therefore apply just as for a direct call.
void play_record(HDC dc, const MetaRecord& r, Playback& pb) {
    std::vector<POINT> pts;
    auto a = [&](std::size_t i) { return arg(r, i); };
    switch (r.op) {
    case MetaOp::SetROP2:
        SetROP2(dc, a(0));
        break;
    case MetaOp::SetBkMode:
        SetBkMode(dc, a(0));
        break;
    case MetaOp::SetBkColor:
        SetBkColor(dc, COLORREF(a(0)));
        break;
    case MetaOp::SetTextColor:
        SetTextColor(dc, COLORREF(a(0)));
        break;
    case MetaOp::SetPolyFillMode:
        SetPolyFillMode(dc, a(0));
        break;
    case MetaOp::SetTextAlign:
        SetTextAlign(dc, UINT(a(0)));
        break;
    case MetaOp::SetBrushOrg:
        SetBrushOrg(dc, a(0), a(1));
        break;
    case MetaOp::SetMapMode:
        SetMapMode(dc, a(0));
        break;
    case MetaOp::SetWindowOrg:
        SetWindowOrg(dc, a(0), a(1));
        break;
    case MetaOp::SetWindowExt:
        SetWindowExt(dc, a(0), a(1));
        break;
    case MetaOp::SetViewportOrg:
        SetViewportOrg(dc, a(0), a(1));
        break;
    case MetaOp::SetViewportExt:
        SetViewportExt(dc, a(0), a(1));
        break;
    case MetaOp::OffsetWindowOrg:
        OffsetWindowOrg(dc, a(0), a(1));
        break;
    case MetaOp::OffsetViewportOrg:
        OffsetViewportOrg(dc, a(0), a(1));
        break;
    case MetaOp::ScaleWindowExt:
        ScaleWindowExt(dc, a(0), a(1), a(2), a(3));
        break;
    case MetaOp::ScaleViewportExt:
        ScaleViewportExt(dc, a(0), a(1), a(2), a(3));
        break;
    case MetaOp::SaveDC:
        SaveDC(dc);
        break;
    case MetaOp::RestoreDC:
        RestoreDC(dc, a(0));
        break;
    case MetaOp::SelectObject:
        SelectObject(dc, pb.make(r.object));
        break;
    case MetaOp::SelectClipRgn: {
        HGDIOBJ rgn = pb.make(r.object);
        SelectClipRgn(dc, HRGN(rgn));
        break;
    }
    case MetaOp::OffsetClipRgn:
        OffsetClipRgn(dc, a(0), a(1));
        break;
    case MetaOp::IntersectClipRect:
        IntersectClipRect(dc, a(0), a(1), a(2), a(3));
        break;
    case MetaOp::ExcludeClipRect:
        ExcludeClipRect(dc, a(0), a(1), a(2), a(3));
        break;
    case MetaOp::SetPixel:
        SetPixel(dc, a(0), a(1), COLORREF(a(2)));
        break;
    case MetaOp::MoveTo:
        MoveTo(dc, a(0), a(1));
        break;
    case MetaOp::LineTo:
        LineTo(dc, a(0), a(1));
        break;
    case MetaOp::Polyline: {
        const POINT* p = points(r, 0, pts); // before pts.size() is read
        Polyline(dc, p, int(pts.size()));
        break;
    }
    case MetaOp::Polygon: {
        const POINT* p = points(r, 0, pts);
        Polygon(dc, p, int(pts.size()));
        break;
    }
    case MetaOp::PolyPolygon: {
        // Arguments are n, then n point counts, then the points. Example: n = 2 with counts 3 and
        // 4 needs 7 points, which is 14 values from index 3. Negative counts add nothing to the
        // needed total.
        int n = a(0);
        if (n <= 0 || std::size_t(n) + 1 > r.args.size())
            break;
        std::vector<int> counts(r.args.begin() + 1, r.args.begin() + 1 + n);
        const POINT* p = points(r, std::size_t(n) + 1, pts);
        int total = 0;
        for (int c : counts)
            total += c < 0 ? 0 : c;
        if (total > int(pts.size()))
            break; // a damaged record names more points than it holds
        PolyPolygon(dc, p, counts.data(), n);
        break;
    }
    case MetaOp::Rectangle:
        Rectangle(dc, a(0), a(1), a(2), a(3));
        break;
    case MetaOp::RoundRect:
        RoundRect(dc, a(0), a(1), a(2), a(3), a(4), a(5));
        break;
    case MetaOp::Ellipse:
        Ellipse(dc, a(0), a(1), a(2), a(3));
        break;
    case MetaOp::Arc:
        Arc(dc, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7));
        break;
    case MetaOp::Chord:
        Chord(dc, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7));
        break;
    case MetaOp::Pie:
        Pie(dc, a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7));
        break;
    case MetaOp::FillRect:
    case MetaOp::FrameRect: {
        RECT rc{a(0), a(1), a(2), a(3)};
        HBRUSH b = HBRUSH(pb.make(r.object));
        if (r.op == MetaOp::FillRect)
            FillRect(dc, &rc, b);
        else
            FrameRect(dc, &rc, b);
        break;
    }
    case MetaOp::InvertRect: {
        RECT rc{a(0), a(1), a(2), a(3)};
        InvertRect(dc, &rc);
        break;
    }
    case MetaOp::DrawFocusRect: {
        RECT rc{a(0), a(1), a(2), a(3)};
        DrawFocusRect(dc, &rc);
        break;
    }
    case MetaOp::PatBlt:
        PatBlt(dc, a(0), a(1), a(2), a(3), DWORD(a(4)));
        break;
    case MetaOp::FillRgn:
        FillRgn(dc, HRGN(pb.make(r.object)), HBRUSH(pb.make(r.brush)));
        break;
    case MetaOp::PaintRgn:
        PaintRgn(dc, HRGN(pb.make(r.object)));
        break;
    case MetaOp::InvertRgn:
        InvertRgn(dc, HRGN(pb.make(r.object)));
        break;
    case MetaOp::FrameRgn:
        FrameRgn(dc, HRGN(pb.make(r.object)), HBRUSH(pb.make(r.brush)), a(0), a(1));
        break;
    case MetaOp::TextOut:
        TextOut(dc, a(0), a(1), r.text.data(), int(r.text.size()));
        break;
    case MetaOp::ExtTextOut: {
        // args: x, y, options, has rect, rect (4), then one advance per byte or none
        RECT rc{a(4), a(5), a(6), a(7)};
        // The advances follow the eight fixed arguments; the start is clamped, so a shorter record
        // gives none. They are passed only when there is at least one per byte: text "abc" with
        // two advances draws without them.
        std::vector<int> dx(r.args.begin() + std::min<std::size_t>(8, r.args.size()), r.args.end());
        ExtTextOut(dc, a(0), a(1), UINT(a(2)), a(3) ? &rc : nullptr, r.text.data(),
                   UINT(r.text.size()),
                   dx.size() >= r.text.size() && !dx.empty() ? dx.data() : nullptr);
        break;
    }
    case MetaOp::BitBlt:
    case MetaOp::StretchBlt: {
        // args: x, y, w, h, signed source w and h, rop, offset of the kept pixels, the
        // source's background colour; the kept pixels in the object
        HBITMAP bm = HBITMAP(pb.make(r.object));
        // A scratch memory context holds the revived bitmap as the blit's source.
        HDC src = CreateCompatibleDC(nullptr);
        HBITMAP old = SelectObject(src, bm);
        SetBkColor(src, COLORREF(a(9)));
        int sw = a(4), sh = a(5);
        // The stored pixels start at the offset in arguments 7 and 8, and a negative source size
        // starts from the far edge. Example: width -10 with offset 3 gives xs = -3 + 10 = 7.
        int xs = -a(7) + (sw < 0 ? -sw : 0), ys = -a(8) + (sh < 0 ? -sh : 0);
        StretchBlt(dc, a(0), a(1), a(2), a(3), src, xs, ys, sw, sh, DWORD(a(6)));
        // The bitmap is taken out of the scratch context, so it is no longer selected when
        // playback deletes it; DeleteObject refuses a selected bitmap.
        SelectObject(src, old);
        DeleteDC(src);
        break;
    }
    case MetaOp::PlayMetaFile:
        // The inner picture plays with the same Playback, so its revived objects are deleted along
        // with the outer ones.
        if (r.object && r.object->metafile && depth < 8)
            play(dc, *r.object->metafile, pb);
        break;
    }
}

void play(HDC dc, const MetafileData& mf, Playback& pb) {
    ++depth;
    for (const MetaRecord& r : mf.records)
        play_record(dc, r, pb);
    --depth;
}

} // namespace

void MetaRecorder::add(MetaOp op, std::vector<int> args, std::string text,
                       std::shared_ptr<const GdiObject> object,
                       std::shared_ptr<const GdiObject> brush) {
    records.push_back({op, std::move(args), std::move(text), std::move(object), std::move(brush)});
}

void record_numbers(MetaRecorder& rec, MetaOp op, std::initializer_list<int> args) {
    rec.add(op, std::vector<int>(args));
}

// The object is copied at selection time, so later changes or deletion by the caller leave the
// record unchanged. An unknown handle records a selection with no object.
void record_select(MetaRecorder& rec, const void* handle) {
    rec.add(MetaOp::SelectObject, {}, {}, copy_for_record(handle));
}

MetaRecorder* recorder_of(HDC h) {
    DeviceContext* dc = find_dc(h);
    return dc ? dc->recorder.get() : nullptr;
}

// A full value copy, shared by every record that holds it and never changed through it.
std::shared_ptr<const GdiObject> copy_for_record(const void* handle) {
    const GdiObject* o = find_object(handle);
    return o ? std::make_shared<const GdiObject>(*o) : nullptr;
}

HDC CreateRecordingDC() {
    return make_recording_dc(true);
}

// Empty for a context without a recorder. Metafile contexts are logged as well as log-only ones.
std::vector<std::string> RecordedCalls(HDC h) {
    std::vector<std::string> out;
    if (MetaRecorder* r = recorder_of(h))
        for (const MetaRecord& rec : r->records)
            out.push_back(log_line(rec));
    return out;
}

} // namespace win16

using namespace win16;

// A file name is refused; only a null name gives a context, and that context records a memory
// metafile.
HDC CreateMetaFile(const char* file) {
    if (file)
        return nullptr; // only memory metafiles
    return make_recording_dc(false);
}

// Only a metafile context closes. Its records move into a new Metafile object before the context
// is deleted, so the returned handle owns the picture.
HMETAFILE CloseMetaFile(HDC h) {
    DeviceContext* dc = find_dc(h);
    if (!dc || dc->kind != DcKind::Metafile)
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Metafile;
    o->metafile = std::make_shared<MetafileData>();
    o->metafile->records = std::move(dc->recorder->records);
    DeleteDC(h);
    return reinterpret_cast<HMETAFILE>(add_object(std::move(o)));
}

BOOL PlayMetaFile(HDC h, HMETAFILE mf) {
    DeviceContext* dc = find_dc(h);
    GdiObject* o = find_object(mf, ObjectKind::Metafile);
    if (!dc || !o)
        return FALSE;
    // On a recording context the picture is recorded, not drawn. The record holds a copy of the
    // Metafile object, which shares its records.
    if (MetaRecorder* rec = dc->recorder.get()) {
        rec->add(MetaOp::PlayMetaFile, {}, {}, copy_for_record(mf));
        return TRUE;
    }
    std::shared_ptr<MetafileData> data = o->metafile; // the picture stays alive while played
    // The context's own objects are noted before play so they can be reselected afterwards.
    HPEN pen = dc->s.pen;
    HBRUSH brush = dc->s.brush;
    HFONT font = dc->s.font;
    Playback pb;
    std::size_t saved = dc->saved.size();
    play(h, *data, pb);
    // Saves the picture left open would keep its objects alive: they end with it.
    drop_saved_states(*dc, saved);
    // Give the context back its own objects so that the picture's can go.
    SelectObject(h, pen);
    SelectObject(h, brush);
    SelectObject(h, font);
    // A picture that restored past its own saves may leave its objects in older states.
    let_go_of(*dc, pb.made);
    // By now the revived objects are no longer selected anywhere, so DeleteObject removes each one
    // instead of refusing it.
    for (HGDIOBJ made : pb.made)
        DeleteObject(made);
    return TRUE;
}

// The kind check keeps a handle of another kind from being removed through this call.
BOOL DeleteMetaFile(HMETAFILE mf) {
    if (!find_object(mf, ObjectKind::Metafile))
        return FALSE;
    return remove_object(mf);
}

// The record list is copied, but each record's copied objects stay shared between the two
// pictures, being const. A file name is refused.
HMETAFILE CopyMetaFile(HMETAFILE mf, const char* file) {
    GdiObject* o = find_object(mf, ObjectKind::Metafile);
    if (!o || file)
        return nullptr;
    auto copy = std::make_unique<GdiObject>();
    copy->kind = ObjectKind::Metafile;
    copy->metafile = std::make_shared<MetafileData>(*o->metafile);
    return reinterpret_cast<HMETAFILE>(add_object(std::move(copy)));
}
