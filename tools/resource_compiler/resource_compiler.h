#pragma once
// Compiles the resource source form into the toolkit's resource tables.
//
// One statement a line; "#" starts a comment.
//   flag NAME 0|1                       a condition flag and its initial state
//   PATTERN KEY TYPE VALUE... [if FLAG] an entry
// PATTERN is names joined by ".", with "*" for any number of levels and "?"
// for exactly one. TYPE and VALUE:
//   c  a number or a one-character text      i  a 16-bit number
//   l  a 32-bit number                       r  four numbers x1 y1 x2 y2
//   s  a text, optionally followed by the room to keep for it
//   mc, mi, ml  numbers                      ms texts
// Texts are in double quotes, written in UTF-8 and stored in code page 866;
// \" \\ \n and \xHH escape. The entries of a key are tried in source order.
#include <string>
#include <string_view>
#include <vector>

#include "mostrel/resource.h"

namespace tools {

// False with "line N: reason" on an error.
bool CompileResources(std::string_view source, mostrel::ResourceTables& tables, std::string& error);

// The entries that can never answer: an earlier entry of the same key and type,
// under no condition or the same one, whose pattern is "*" and names that the
// later pattern ends in, answers every window first. "line N (KEY) is hidden by
// line M" for each; a source that does not compile gives its error.
std::vector<std::string> HiddenEntries(std::string_view source);

} // namespace tools
