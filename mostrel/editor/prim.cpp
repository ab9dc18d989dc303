/*
 * Implements the pool of control-point nodes, the per-type attribute table and shown names, the
 * little-endian record readers and writers and memory streams, and the base item's building,
 * storing, printing and editing. Items take nodes from the pool through AddPoint and give them
 * back through RemovePoint and ReleasePoints; the pool returns a block to the heap once none of
 * its nodes is in use. Reading and writing a record follow the same field order, set by the stored
 * code's flags, and both carry a level word only while NoLevelWords() is 0, so reader and writer
 * must run under the same counter. Remember copies positions into rx/ry, MovePoint moves from
 * those, and Commit either keeps the new positions or restores the remembered ones.
 */
#include "prim.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mostrel/error_context.h"
#include "mostrel/heap.h"
#include "mostrel/resource.h"
#include "transform.h"

namespace mostrel::editor {

// ---- the point pool -------------------------------------------------------

namespace {

// A block sits at an address aligned to its size, so a node finds its block
// by masking its address.
constexpr std::size_t kBlockAlign = 2048;

// One aligned heap block: a header, then 62 nodes. free_count starts at 62, falls for each node
// taken and rises for each node released, so 62 means no node is in use.
struct PoolBlock {
    std::int16_t free_count; // released nodes and unused room
    // Its released nodes, and its place among the blocks that have some: a
    // block that falls wholly free leaves in one step, however many nodes
    // are free elsewhere.
    ControlPoint* released;
    PoolBlock* prev;
    PoolBlock* next;
    ControlPoint nodes[kPoolBlockNodes];
};
// The header and nodes must fit in the aligned size, or masking a late node's address would find
// the wrong block.
static_assert(sizeof(PoolBlock) <= kBlockAlign);

// with_released heads a doubly linked list of the blocks that hold released nodes; current is the
// block fresh nodes are carved from, top down.
struct PointPool {
    PoolBlock* with_released = nullptr; // last released into first
    PoolBlock* current = nullptr;
    int cursor = 0; // nodes below the cursor are still unused
    int blocks = 0;
} pool;

// Example: a node at 0x10A48 masks to its block at 0x10800.
PoolBlock* BlockOf(ControlPoint* node) {
    return reinterpret_cast<PoolBlock*>(reinterpret_cast<std::uintptr_t>(node) &
                                        ~std::uintptr_t(kBlockAlign - 1));
}

// A block with no prev is the list's head, so the head pointer is moved instead.
void Unlink(PoolBlock* block) {
    (block->prev ? block->prev->next : pool.with_released) = block->next;
    if (block->next)
        block->next->prev = block->prev;
    block->prev = block->next = nullptr;
}

} // namespace

// Released nodes are taken first, from the block released into last; then unused room in the
// current block; only then a new block.
ControlPoint* PointTake() {
    ControlPoint* node = nullptr;
    for (;;) {
        if (PoolBlock* b = pool.with_released) {
            node = b->released;
            b->released = node->next;
            // A block leaves the list once its released nodes run out, so each listed block has at
            // least one.
            if (!b->released)
                Unlink(b);
            break;
        }
        if (pool.current && pool.cursor > 0) {
            // The cursor counts down: a fresh block hands out nodes[61] first.
            node = &pool.current->nodes[--pool.cursor];
            break;
        }
        // Undoing a record may give nodes back, and a node is all we need.
        void* block = HeapTryNewAligned(kBlockAlign, kBlockAlign);
        // Reclaiming stops being retried once it gives nodes back, since the loop can then take
        // one of those.
        while (!block && HeapReclaim() == 1 && !pool.with_released)
            block = HeapTryNewAligned(kBlockAlign, kBlockAlign);
        if (!block) {
            if (pool.with_released)
                continue;
            ErrorRaise(kErrorMemory);
        }
        // Reached only when current is null or its cursor is 0, so replacing current loses no
        // unused room.
        pool.current = static_cast<PoolBlock*>(block);
        pool.current->free_count = kPoolBlockNodes;
        pool.current->released = nullptr;
        pool.current->prev = pool.current->next = nullptr;
        pool.cursor = kPoolBlockNodes;
        ++pool.blocks;
    }
    // Whatever the source, the node leaves its block's count and is reset, clearing its links and
    // positions.
    --BlockOf(node)->free_count;
    *node = ControlPoint{};
    return node;
}

void PointRelease(ControlPoint* node) {
    PoolBlock* block = BlockOf(node);
    // Before the block is deleted it must leave the released list and stop being current, or those
    // pointers would dangle.
    if (++block->free_count == kPoolBlockNodes) {
        // The whole block is free: it goes back.
        if (block->released)
            Unlink(block);
        if (pool.current == block) {
            pool.current = nullptr;
            pool.cursor = 0;
        }
        HeapDelete(block);
        --pool.blocks;
        return;
    }
    // The node released last is handed out first.
    if (block != pool.with_released) {
        if (block->released)
            Unlink(block);
        block->next = pool.with_released;
        if (block->next)
            block->next->prev = block;
        pool.with_released = block;
    }
    node->next = block->released;
    block->released = node;
}

// Counts only nodes on released lists by walking them; unused room below the cursor is not
// counted.
PointPoolStats PointPoolInfo() {
    PointPoolStats s;
    s.blocks = pool.blocks;
    for (PoolBlock* b = pool.with_released; b; b = b->next)
        for (ControlPoint* n = b->released; n; n = n->next)
            ++s.free_listed;
    return s;
}

// ---- tables ---------------------------------------------------------------

const TypeInfo& TypeTable(int type) {
    // Columns: keyword, class bit, flags, point count (0 variable), priority, file code. Line's
    // 0x023 is colour, pattern and width; Ellipse's file code 3 lets a circular ellipse be stored
    // as a Circle.
    static const TypeInfo table[kTypeCount] = {
        {"Point", 0x20, 0x021, 1, 0, -1},
        {"Line", 0x01, 0x023, 2, 5, -1},
        {"PLine", 0x01, 0x023, 0, 5, -1},
        {"Circle", 0x02, 0x027, 2, 4, -1},
        {"Circle3", 0x02, 0x027, 3, 4, -1},
        {"Arc", 0x02, 0x027, 3, 3, -1},
        {"Bezier", 0x02, 0x027, 4, 4, -1},
        {"String", 0x10, 0x128, 1, 9, -1},
        {"Text", 0x10, 0x028, 1, 9, -1},
        {"CPLine", 0x01, 0x023, 0, 5, -1},
        {"Filler", 0x04, 0x0A3, 0, 5, -1},
        {"Angle", 0x08, 0x060, 3, 1, -1},
        {"Ellipse", 0x02, 0x033, 2, 4, 3},
        {"Ellipse3", 0x02, 0x033, 3, 4, 4},
        {"EllipseArc", 0x02, 0x033, 3, 3, 5},
        {"EllipseAngle", 0x08, 0x070, 3, 1, 11},
        {"Block", 0x40, 0x2A8, 0, 6, -1},
        {"XFiller", 0x04, 0x0A8, 1, 0, -1},
        {"JustifyedString", 0x10, 0x528, 1, 9, -1},
        {"JustifyedText", 0x10, 0x428, 1, 9, -1},
        {"Quadrat", 0, 0, 2, 0, -1},
        {"Rectangle", 0, 0, 3, 0, -1},
    };
    // A type outside the table gets entry 0, "Point".
    return table[type >= 0 && type < kTypeCount ? type : 0];
}

namespace {
// The keywords stay in the table: files and the text form always write them.
// Copies, since the resources may be loaded again.
std::array<std::string, kTypeCount>& ShownNames() {
    // An empty string means no shown name, so TypeName falls back to the keyword.
    static std::array<std::string, kTypeCount> names;
    return names;
}
} // namespace

const char* TypeName(int type) {
    if (type >= 0 && type < kTypeCount && !ShownNames()[std::size_t(type)].empty())
        return ShownNames()[std::size_t(type)].c_str();
    return TypeTable(type).keyword;
}

void LoadPrimNames() {
    // Cleared first, so a shorter resource list leaves the remaining types showing their keywords;
    // names past kTypeCount are ignored.
    ShownNames().fill(std::string());
    const std::vector<const char*> names = RsrStrs(nullptr, "Prims", "Names").All();
    for (std::size_t i = 0; i < names.size() && i < std::size_t(kTypeCount); ++i)
        ShownNames()[i] = names[i];
}

CurrentAttrs& Current() {
    static CurrentAttrs attrs;
    return attrs;
}

int& NoLevelWords() {
    static int counter = 0;
    return counter;
}

// ---- records --------------------------------------------------------------

std::uint8_t RecordIn::Byte() {
    // The stream's error flag is checked after the read, so a short stream raises instead of
    // yielding a value.
    std::uint8_t v = StreamGetByte(s_);
    if (s_.error())
        ErrorRaise(kErrorBadData);
    return v;
}

std::uint16_t RecordIn::Word() {
    std::uint16_t v = StreamGetWord(s_);
    if (s_.error())
        ErrorRaise(kErrorBadData);
    return v;
}

// Low word first: words 0x5678 then 0x1234 give 0x12345678.
std::int32_t RecordIn::Long() {
    std::uint32_t lo = Word();
    std::uint32_t hi = Word();
    return std::int32_t(lo | (hi << 16));
}

// A count of 0 or less reads nothing, but an error already on the stream still raises.
void RecordIn::Bytes(void* to, std::int32_t n) {
    if (n > 0 && StreamRead(s_, to, n) != n)
        ErrorRaise(kErrorBadData);
    if (s_.error())
        ErrorRaise(kErrorBadData);
}

void RecordOut::Byte(int v) {
    std::uint8_t b = std::uint8_t(v);
    StreamWrite(s_, &b, 1);
}

// Low byte first: -2 writes FF FF.
void RecordOut::Word(int v) {
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(unsigned(v) >> 8)};
    StreamWrite(s_, b, 2);
}

void RecordOut::Long(std::int32_t v) {
    Word(int(v & 0xFFFF));
    Word(int(std::uint32_t(v) >> 16));
}

MemoryInStream::MemoryInStream(const std::uint8_t* data, std::size_t size)
    : StreamBase(4096), data_(data) {
    // Clamped because positions and sizes are 32-bit signed.
    size_ = std::int32_t(std::min<std::size_t>(size, 0x7FFFFFFF));
}

int MemoryInStream::Seek(std::int32_t position) {
    // Seeking to exactly the size is allowed: it is the end.
    if (position < 0 || position > size_)
        return -1;
    position_ = position;
    return 0;
}

std::int32_t MemoryInStream::RawRead(std::uint8_t* buffer, std::int32_t count) {
    // At or past the end this copies nothing.
    std::int32_t n = std::max(0, std::min(count, size_ - position_));
    std::memcpy(buffer, data_ + position_, std::size_t(n));
    return n;
}

int MemoryOutStream::RawWrite(const std::uint8_t* buffer, std::int32_t count) {
    // A write past the end grows the bytes; after seeking back it overwrites in place.
    if (bytes.size() < at_ + std::size_t(count))
        bytes.resize(at_ + std::size_t(count));
    std::memcpy(bytes.data() + at_, buffer, std::size_t(count));
    at_ += std::size_t(count);
    return 1;
}

int MemoryOutStream::Seek(std::int32_t position) {
    if (position < 0 || std::size_t(position) > bytes.size())
        return -1;
    at_ = std::size_t(position);
    position_ = position;
    return 0;
}

void Appendf(std::string& out, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // The result is the untruncated length, so it is clamped to the 255 characters the buffer
    // holds; longer text is cut.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        out.append(buffer, std::size_t(std::min(n, int(sizeof buffer) - 1)));
}

// ---- the base item --------------------------------------------------------

Prim::Prim(int t, int n) : type(std::int16_t(t)) {
    priority = std::uint8_t(TypeTable(t).priority);
    colour = std::int8_t(Current().colour);
    pattern = std::int16_t(Current().pattern);
    filling = std::int8_t(Current().filling);
    // Kinds with a fixed count take the table's count and ignore n.
    int points = TypeTable(t).points > 0 ? TypeTable(t).points : n;
    // If taking a node raises, the nodes taken so far go back to the pool.
    ErrorBuild(
        [&] {
            for (int i = 0; i < points; ++i)
                AddPoint();
        },
        [&] { ReleasePoints(); });
}

// type sets the class and priority; code is the stored kind, whose flags and point count choose
// the fields read. steps is 10 unless the record carries it.
Prim::Prim(int t, int code, RecordIn& in) : type(std::int16_t(t)) {
    priority = std::uint8_t(TypeTable(t).priority);
    steps = 10;
    int flags = TypeTable(code).flags;
    ErrorBuild(
        [&] {
            int n = TypeTable(code).points;
            if (n <= 0) {
                n = in.Int();
                // Every kind draws from its first point; no count can exceed the file.
                if (n < 1 || std::int32_t(n) * 4 > in.Left())
                    ErrorRaise(kErrorBadData);
            }
            if (NoLevelWords() == 0)
                levels = in.Word();
            if (flags & kFlagColour)
                colour = std::int8_t(in.Byte());
            if (flags & kFlagPattern)
                pattern = std::int8_t(in.Byte());
            if (flags & kFlagSteps)
                steps = in.Byte();
            if (flags & kFlagWidth)
                width = in.Byte();
            if (flags & kFlagShape) {
                shape.a = in.Int();
                shape.b = in.Int();
                shape.c = in.Int();
                rshape = shape;
            }
            // Field order here must match WriteBase.
            for (int i = 0; i < n; ++i) {
                std::int16_t x = in.Int();
                std::int16_t y = in.Int();
                AddPoint({x, y});
            }
            if (flags & kFlagFilling)
                filling = std::int8_t(in.Byte());
        },
        [&] { ReleasePoints(); });
}

Prim::Prim(const Prim& o, int) : type(o.type) {
    priority = o.priority;
    levels = o.levels;
    colour = o.colour;
    width = o.width;
    pattern = o.pattern;
    filling = o.filling;
    steps = o.steps;
    shape = o.shape;
    // The copy remembers the other's current shape, not its remembered one.
    rshape = o.shape;
    ErrorBuild(
        [&] {
            for (ControlPoint* p = o.head; p; p = p->next)
                AddPoint(p->pos());
        },
        [&] { ReleasePoints(); });
}

Prim::~Prim() { ReleasePoints(); }

// Leaves the list empty, so a second call does nothing.
void Prim::ReleasePoints() {
    while (head) {
        ControlPoint* n = head->next;
        PointRelease(head);
        head = n;
    }
    tail = nullptr;
    count = 0;
}

// The remembered position starts equal to the new one.
ControlPoint* Prim::AddPoint(Point p) {
    ControlPoint* node = PointTake();
    node->x = node->rx = p.x;
    node->y = node->ry = p.y;
    node->prev = tail;
    (tail ? tail->next : head) = node;
    tail = node;
    ++count;
    return node;
}

// The node must belong to this item; it goes back to the pool.
void Prim::RemovePoint(ControlPoint* node) {
    (node->prev ? node->prev->next : head) = node->next;
    (node->next ? node->next->prev : tail) = node->prev;
    --count;
    PointRelease(node);
}

// Null when index is at or past count; a negative index gives head.
ControlPoint* Prim::PointAt(int index) const {
    ControlPoint* p = head;
    for (int i = 0; p && i < index; ++i)
        p = p->next;
    return p;
}

int Prim::PointIndex(const ControlPoint* node) const {
    int i = 0;
    for (ControlPoint* p = head; p; p = p->next, ++i)
        if (p == node)
            return i;
    // -2 when the node is not in this item.
    return -2;
}

int Prim::StoreCode() const {
    const TypeInfo& info = TypeTable(type);
    // Example: an Ellipse with shape a equal to c and b 0 is stored as code 3, Circle; otherwise
    // under its own type.
    if ((info.flags & kFlagShape) && info.file_code >= 0 && Circular())
        return info.file_code;
    return type;
}

// Draws a polyline through the points in order; an item without points draws nothing.
void Prim::Draw(GraphicObject& g, int) {
    if (!head)
        return;
    g.SetColour(colour);
    g.SetLineStyle(pattern);
    g.Begin();
    g.MoveTo(head->pos());
    for (ControlPoint* p = head; p; p = p->next)
        g.LineTo(p->pos());
    g.End();
}

int Prim::Refresh(GraphicObject*, ControlPoint*) { return 1; }

void Prim::WriteBase(RecordOut& out, int code) {
    int flags = TypeTable(code).flags;
    out.Byte(code);
    // Only variable-count kinds store their count: a Line writes none.
    if (TypeTable(code).points <= 0)
        out.Word(count);
    if (NoLevelWords() == 0)
        out.Word(levels);
    if (flags & kFlagColour)
        out.Byte(colour);
    if (flags & kFlagPattern)
        out.Byte(pattern);
    if (flags & kFlagSteps)
        out.Byte(steps);
    if (flags & kFlagWidth)
        out.Byte(width);
    if (flags & kFlagShape) {
        out.Word(shape.a);
        out.Word(shape.b);
        out.Word(shape.c);
    }
    for (ControlPoint* p = head; p; p = p->next) {
        out.Word(p->x);
        out.Word(p->y);
    }
    if (flags & kFlagFilling)
        out.Byte(filling);
}

void Prim::Write(RecordOut& out) { WriteBase(out, StoreCode()); }

void Prim::PrintBase(std::string& out, int code) {
    int flags = TypeTable(code).flags;
    out += '\n';
    out += TypeTable(code).keyword;
    if (TypeTable(code).points <= 0)
        Appendf(out, " %d", count);
    if (flags & kFlagColour)
        Appendf(out, " %d", colour);
    if (flags & kFlagPattern)
        Appendf(out, " %d", pattern);
    if (flags & kFlagSteps)
        Appendf(out, " %d", steps);
    if (flags & kFlagWidth)
        Appendf(out, " %d", width);
    if (flags & kFlagFilling)
        Appendf(out, " %d", filling);
    if (flags & kFlagShape)
        Appendf(out, " %d %d %d", shape.a, shape.b, shape.c);
    if (NoLevelWords() == 0)
        Appendf(out, " %u", unsigned(levels));
    out += '\n';
    for (ControlPoint* p = head; p; p = p->next)
        Appendf(out, "%d %d\n", p->x, p->y);
    out += "EndControlPoints\n";
}

void Prim::Print(std::string& out) { PrintBase(out, StoreCode()); }

void Prim::Transform(const Transformation& t) { PrimTransform(*this, t); }

void Prim::Remember() {
    for (ControlPoint* p = head; p; p = p->next) {
        p->rx = p->x;
        p->ry = p->y;
    }
    rshape = shape;
}

void Prim::Commit(int flag) {
    for (ControlPoint* p = head; p; p = p->next)
        Prim::CommitPoint(p, flag);
    if (flag)
        rshape = shape;
    else
        shape = rshape;
}

int Prim::RememberPoint(ControlPoint* p) {
    p->rx = p->x;
    p->ry = p->y;
    return 1;
}

// Moves relative to the remembered position, so repeated calls during a drag do not add up: rx 10,
// from 5 and to 8 give 13. The result is truncated to 16 bits.
int Prim::MovePoint(ControlPoint* p, Point to, Point from) {
    p->x = std::int16_t(p->rx + (to.x - from.x));
    p->y = std::int16_t(p->ry + (to.y - from.y));
    return 1;
}

void Prim::CommitPoint(ControlPoint* p, int flag) {
    if (flag) {
        p->rx = p->x;
        p->ry = p->y;
    } else {
        p->x = p->rx;
        p->y = p->ry;
    }
}

// The default matrices are the identity at 100 percent, so only the offset acts.
Transformation MoveTransformation(Point offset) {
    Transformation t;
    t.ox = offset.x;
    t.oy = offset.y;
    return t;
}

} // namespace mostrel::editor
