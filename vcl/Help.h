// Our help: files of the plain-text help format (docs/help-format.md), parsed here and shown by
// the backend's viewer, whole (the first topic with the list of all) or at a context string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

struct HelpBlock {
    enum Kind { Paragraph, ListItem } kind = Paragraph;
    std::string text; // the block's lines joined with single blanks
};

struct HelpTopic {
    std::string context;
    std::string title;
    std::vector<HelpBlock> blocks;
};

struct HelpDocument {
    std::string path;
    std::vector<HelpTopic> topics;
    // The topic of a context string, compared without regard to case; nothing when absent.
    std::optional<std::size_t> find(std::string_view context) const;
};

// Parses the text of a help file (CR LF or LF line ends). A repeated context string keeps its
// first topic.
HelpDocument parseHelp(std::string_view text, std::string path = {});

// Messages for the error box.
std::string helpFileMissingText(const std::string& path);
std::string helpEmptyText(const std::string& path);
std::string helpTopicMissingText(const std::string& path, const std::string& context);

// Reads and parses the file through the os file layer and shows it at the topic (empty: the
// first). A missing file, a file without topics or a missing topic gives an error box naming the
// file (and the context string) instead; false then.
bool showHelp(const std::string& path, const std::string& context = {});

} // namespace vcl
