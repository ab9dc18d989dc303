#pragma once
// The readable source of the picture editor's help file:
//   @stamp N               the time stamp of the resource file it belongs to
//   @topic NAME Title      starts a topic; the first topic is the home topic
//   text lines             the topic's text, in UTF-8 (stored in code page 866)
//   <shown text|NAME>      a link to the topic NAME
// Lines starting with "#" before the first topic are comments.
#include <cstdint>
#include <string>
#include <vector>

#include "mostrel/help_file.h"

namespace tools {

struct HelpSource {
    std::vector<mostrel::HelpTopicData> topics;
    std::uint32_t stamp = 0;
};

// False with the line and the reason in error.
bool CompileHelpSource(const std::string& source, HelpSource& help, std::string& error);

} // namespace tools
