#pragma once
// Picture items: control points and their pool, the base item class, the
// per-type tables, item lists and index lists, and the byte readers and
// writers every item record goes through.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "mostrel/geometry.h"
#include "mostrel/graphic_object.h"
#include "mostrel/stream.h"

namespace mostrel::editor {

// ---- control points -------------------------------------------------------

struct ControlPoint {
    ControlPoint* next = nullptr;
    ControlPoint* prev = nullptr;
    std::int16_t x = 0, y = 0;
    std::int16_t rx = 0, ry = 0; // remembered position

    Point pos() const { return {x, y}; }
};

constexpr int kPoolBlockNodes = 62;

// Hands out nodes from blocks of 62; a block goes back once all its nodes are free.
ControlPoint* PointTake();
void PointRelease(ControlPoint* node);
struct PointPoolStats {
    int blocks = 0;
    int free_listed = 0;
};
PointPoolStats PointPoolInfo();

// ---- type tables ----------------------------------------------------------

enum PrimType : int {
    kPoint = 0, kLine = 1, kPLine = 2, kCircle = 3, kCircle3 = 4, kArc = 5, kBezier = 6,
    kString = 7, kText = 8, kCPLine = 9, kFiller = 10, kAngle = 11, kEllipse = 12,
    kEllipse3 = 13, kEllipseArc = 14, kEllipseAngle = 15, kBlock = 16, kXFiller = 17,
    kJustString = 18, kJustText = 19, kQuadrat = 20, kRectangle = 21,
};
constexpr int kTypeCount = 22;

enum AttrFlag : int {
    kFlagWidth = 0x001, kFlagPattern = 0x002, kFlagSteps = 0x004, kFlagMarker = 0x008,
    kFlagShape = 0x010, kFlagColour = 0x020, kFlagAngleKind = 0x040, kFlagFilling = 0x080,
    kFlagFont = 0x100, kFlagGroup = 0x200, kFlagJustify = 0x400,
};

struct TypeInfo {
    const char* keyword;
    int class_bit;
    int flags;
    int points; // 0: variable
    int priority;
    int file_code; // -1: none
};
const TypeInfo& TypeTable(int type);
// The name a type shows the user: the keyword until the resources give one.
const char* TypeName(int type);
// Takes the shown names from the resources, in type order.
void LoadPrimNames();

// ---- what new items take and how records are stored -----------------------

// The editor's current attributes, given to new items.
struct CurrentAttrs {
    int colour = 0;
    int pattern = 0;
    int filling = 0;
    int justification = 0;
    int font = 0;
    int angle_kind = 0;
};
CurrentAttrs& Current();

// Item records carry a level word only while this is 0; groups raise it.
int& NoLevelWords();
struct NoLevelWordsRaise {
    NoLevelWordsRaise() { ++NoLevelWords(); }
    ~NoLevelWordsRaise() { --NoLevelWords(); }
};

// Reads little-endian words from a stream; anything short raises bad data.
class RecordIn {
public:
    explicit RecordIn(StreamBase& s) : s_(s) {}
    std::uint8_t Byte();
    std::uint16_t Word();
    std::int16_t Int() { return std::int16_t(Word()); }
    std::int32_t Long();
    void Bytes(void* to, std::int32_t n);
    bool AtEnd() const { return StreamAtEnd(s_); }
    std::int32_t Left() const { return s_.size() - s_.position() + s_.buffered(); }

private:
    StreamBase& s_;
};

class RecordOut {
public:
    explicit RecordOut(BufStream& s) : s_(s) {}
    void Byte(int v);
    void Word(int v);
    void Long(std::int32_t v);
    void Bytes(const void* p, std::int32_t n) { StreamWrite(s_, p, n); }

private:
    BufStream& s_;
};

// A stream over bytes in memory.
class MemoryInStream : public StreamBase {
public:
    MemoryInStream(const std::uint8_t* data, std::size_t size);
    int Seek(std::int32_t position) override;
    std::int32_t RawRead(std::uint8_t* buffer, std::int32_t count) override;

private:
    const std::uint8_t* data_;
};

class MemoryOutStream : public BufStream {
public:
    MemoryOutStream() : BufStream(0) {}
    int RawWrite(const std::uint8_t* buffer, std::int32_t count) override;
    int Seek(std::int32_t position) override;
    std::vector<std::uint8_t> bytes;

private:
    std::size_t at_ = 0;
};

// The transformation record: percent matrices and an offset.
struct Transformation {
    std::int32_t a = 100, b = 0, c = 0, d = 100;
    std::int16_t ox = 0, oy = 0;
    std::int32_t ia = 100, ib = 0, ic = 0, id = 100;
};

// ---- the base item --------------------------------------------------------

class Prim {
public:
    virtual ~Prim();
    Prim(const Prim&) = delete;
    Prim& operator=(const Prim&) = delete;

    virtual void Draw(GraphicObject& plotter, int flag);
    virtual int Refresh(GraphicObject* port, ControlPoint* point);
    virtual void Write(RecordOut& out);
    virtual void Print(std::string& out);
    virtual void Transform(const Transformation& t);
    virtual Prim* Finish() { return this; }
    virtual void Remember();
    virtual void Commit(int flag);
    virtual int RememberPoint(ControlPoint* p);
    virtual int MovePoint(ControlPoint* p, Point to, Point from);
    virtual void CommitPoint(ControlPoint* p, int flag);
    // A copy of the same class and attributes at the same place.
    virtual Prim* Copy() const = 0;

    // Appends a node (at (0, 0) or the given place) at the tail.
    ControlPoint* AddPoint(Point p = {});
    void RemovePoint(ControlPoint* node);
    ControlPoint* PointAt(int index) const;
    int PointIndex(const ControlPoint* node) const;
    bool Circular() const { return shape.a == shape.c && shape.b == 0; }
    // The code a record is stored under.
    int StoreCode() const;

    Prim* next = nullptr;
    Prim* prev = nullptr;
    std::int16_t type = 0;
    std::uint8_t priority = 0;
    ControlPoint* head = nullptr;
    ControlPoint* tail = nullptr;
    std::int16_t count = 0;
    std::uint8_t selected = 0;
    std::int8_t colour = 0;
    std::uint8_t width = 1;
    std::int16_t pattern = 0;
    std::uint8_t steps = 51;
    std::int8_t filling = 0;
    std::uint16_t levels = 0xFFFF;
    Shape shape{};
    Shape rshape{};

protected:
    // New: current attributes, n points at (0, 0) (the table's count when above 0).
    Prim(int type, int n);
    // Read: the base record of the stored code (points included).
    Prim(int type, int stored_code, RecordIn& in);
    // Copy: attributes and points of another item.
    explicit Prim(const Prim& other, int);
    void WriteBase(RecordOut& out, int code);
    void PrintBase(std::string& out, int code);
    void ReleasePoints();
};

// Creates by type code (the entry kinds: 0-11, 16, 17, 20, 21); null otherwise.
Prim* PrimCreate(int type);
// The same with its control points at the points, in order (points beyond
// the kind's own are added).
Prim* PrimCreateAt(int type, std::initializer_list<Point> points);
// One stored item; null when the stream ends with the type byte.
Prim* PrimRead(RecordIn& in);
// A copy moved by the offset; null for the entry-only kinds.
Prim* PrimClone(const Prim& item, Point offset);
// The identity with an offset.
Transformation MoveTransformation(Point offset);

void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- item lists -----------------------------------------------------------

struct PrimList {
    Prim* head = nullptr;
    Prim* tail = nullptr;
    std::int16_t count = 0;
};

void AppendObject(PrimList& list, Prim* item);
void InsertObject(PrimList& list, Prim* anchor, Prim* item);
void UnlinkObject(PrimList& list, Prim* item);
void ClearObjects(PrimList& list);
void WriteObjects(const PrimList& list, RecordOut& out);
void PrintObjects(const PrimList& list, std::string& out);
// Reads n items (raises bad data when fewer are stored).
void ReadObjects(PrimList& list, RecordIn& in, int n);

// Index lists: word 0 the count, then ascending 0-based positions.
using IndexList = std::vector<std::uint16_t>;
IndexList IndexRange(int n, int first);
// Null (empty) when the item is not in the list.
IndexList IndexOf(const PrimList& list, const Prim* item);
// Each returns false (and changes nothing) for positions beyond the list or out of order.
bool DeleteIndexed(PrimList& list, const IndexList& index);
bool InsertIndexed(PrimList& list, const IndexList& index, PrimList& source);
bool MoveIndexed(PrimList& list, const IndexList& from, const IndexList& to);
bool CloneIndexed(const PrimList& list, const IndexList& index, PrimList& target);

} // namespace mostrel::editor
