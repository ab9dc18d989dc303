#pragma once
// Levels and masks: every item lies on a set of the 16 levels; the view shows
// the items that have every level of its current mask. Mask-name files name
// the levels and arrange them in nested groups for the mask chooser.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mostrel {
class Control;
}

namespace mostrel::editor {

struct PrimList;

enum LevelMode : std::uint16_t { kAllLevels = 0, kNonEmptyLevels = 1, kEffectiveLevels = 2 };

struct ViewLevels {
    std::uint16_t mode = kEffectiveLevels;
    std::uint16_t used = 0xFFFF;
    std::uint16_t boundaries = 0xFFFF;
    std::uint16_t effective = 0xFFFF;
    std::uint16_t mask = 0; // the current mask
};

inline bool InCurrentMask(const ViewLevels& v, std::uint16_t item_levels) {
    return (item_levels & v.mask) == v.mask;
}
// Recomputes the summaries from every item; name_bounds are the levels where a
// named group starts.
void MaskRecount(ViewLevels& v, const PrimList& items, std::uint16_t name_bounds);
void MaskNext(ViewLevels& v);
void MaskPrev(ViewLevels& v);
// 0 for no level, k for the single level k, 17 for several.
int LevelOfMask(std::uint16_t mask);

// One line of the mask-name tree, in file order (a node's descendants follow it).
struct MaskEntry {
    std::string name;
    std::uint8_t parent = 255;
    std::uint8_t next = 255;
    std::uint16_t bits = 0; // one bit for a level, none for a group
};

constexpr int kMaskEntriesMax = 31;

struct MaskNames {
    std::vector<MaskEntry> entries;
    std::uint16_t top_levels = 0;
    // Levels where a named group of levels starts; 0 without names.
    std::uint16_t group_bounds = 0;
};

// The root "0" with the levels "1" to "16".
void MaskNamesDefault(MaskNames& tree);
// Reads the tree from the text of a mask-name file: the initial mask, or -1
// (every level) when the text breaks a rule and the defaults were taken.
std::int32_t MaskNamesParse(MaskNames& tree, std::string_view text);
// The file for a picture of this extension ("MZL" reads MZL.lmp), from the
// program's container or the folder; defaults when missing.
std::int32_t MaskNamesLoad(MaskNames& tree, const char* extension);

// The nodes to mark for a mask: level entries in it, whole groups in place of
// their members.
std::vector<bool> MaskSelection(const MaskNames& tree, std::uint16_t mask);
// The levels of the marked nodes, groups through all their levels.
std::uint16_t MaskOfSelection(const MaskNames& tree, const std::vector<bool>& marked);

// The modal "ReadMask" dialog over the names, its windows under the title's
// resources, starting from the mask: the chosen mask, or -1 when cancelled
// (the caller's command then changes nothing).
std::int32_t MaskChooser(const MaskNames& tree, const char* title, std::uint16_t mask);

} // namespace mostrel::editor
