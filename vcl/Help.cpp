/*
 * Parses a plain-text help format into topics made of paragraph and list-item blocks, then shows
 * one topic through the backend. showHelp reads the whole file line by line and joins the lines
 * back with newlines. It parses the text, picks the topic by context (the first one when none is
 * given) and passes it to backend().showHelp. A missing file, a file with no topics or an unknown
 * context each show an error message and give false.
 */
#include "vcl/Help.h"

#include "os/Files.h"
#include "vcl/Backend.h"
#include "vcl/Dialogs.h"

#include <algorithm>
#include <cctype>

namespace vcl {

namespace {

bool sameContext(std::string_view a, std::string_view b) {
    // Compares case-insensitively. The unsigned char cast keeps tolower defined for bytes above
    // 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view s) {
    // Only spaces and tabs count as blank. An all-blank view gives an empty one.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// substr clamps its length, so a string shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

} // namespace

std::optional<std::size_t> HelpDocument::find(std::string_view context) const {
    // Takes the first match. parseHelp never stores two topics whose contexts match
    // case-insensitively.
    for (size_t i = 0; i < topics.size(); ++i)
        if (sameContext(topics[i].context, context))
            return i;
    return std::nullopt;
}

HelpDocument parseHelp(std::string_view text, std::string path) {
    HelpDocument doc;
    doc.path = std::move(path);
    HelpTopic* topic = nullptr;
    bool skipping = false;     // inside a repeated topic
    bool expectTitle = false;  // the line right after @topic
    bool blockOpen = false;    // the next plain line continues the last block

    size_t at = 0;
    // Using <= means a last line without a newline is still read. Empty text is read as one empty
    // line. Setting at to size + 1 ends the loop.
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // A comment must start in the first column, since the raw line is tested before trimming.
        if (startsWith(line, ";"))
            continue;
        if (startsWith(line, "@topic")) {
            std::string context(trimmed(line.substr(6)));
            // A repeated context, in any letter case, drops every line up to the next @topic, so
            // the first topic of that name wins.
            skipping = doc.find(context).has_value();
            if (!skipping) {
                // The title starts as the context. The topic pointer is set right after each
                // push_back, so growth of the vector never leaves it pointing at old storage.
                doc.topics.push_back({context, context, {}});
                topic = &doc.topics.back();
            }
            expectTitle = true;
            blockOpen = false;
            continue;
        }
        // Lines before the first @topic, and lines of a skipped topic, are ignored.
        if (!topic || skipping)
            continue;
        // @title counts only on the line right after @topic; anywhere later it is plain text.
        if (expectTitle && startsWith(line, "@title")) {
            topic->title = std::string(trimmed(line.substr(6)));
            expectTitle = false;
            continue;
        }
        expectTitle = false;
        std::string_view content = trimmed(line);
        // A blank line closes the open block, so the next text starts a new one.
        if (content.empty()) {
            blockOpen = false;
            continue;
        }
        // The test runs on trimmed text, so indented items count. A lone "-" lacks the space and
        // becomes a paragraph.
        if (startsWith(content, "- ")) {
            topic->blocks.push_back({HelpBlock::ListItem, std::string(trimmed(content.substr(2)))});
            blockOpen = true;
        } else if (blockOpen) {
            // A plain line continues the last block of either kind: "- a" followed by "  more"
            // gives the item "a more".
            topic->blocks.back().text += ' ';
            topic->blocks.back().text += content;
        } else {
            topic->blocks.push_back({HelpBlock::Paragraph, std::string(content)});
            blockOpen = true;
        }
    }
    return doc;
}

std::string helpFileMissingText(const std::string& path) {
    return "The help file \"" + path + "\" cannot be opened.";
}

std::string helpEmptyText(const std::string& path) {
    return "The help file \"" + path + "\" holds no topics.";
}

std::string helpTopicMissingText(const std::string& path, const std::string& context) {
    return "The help file \"" + path + "\" has no topic \"" + context + "\".";
}

bool showHelp(const std::string& path, const std::string& context) {
    std::string text;
    try {
        os::TextReader reader(path);
        while (auto line = reader.readLine()) {
            text += *line;
            text += '\n';
        }
    } catch (const os::InOutError&) {
        MessageDlg(helpFileMissingText(path), mtError, {mbOK});
        return false;
    }
    HelpDocument doc = parseHelp(text, path);
    // An empty context asks for the first topic. The empty check below runs first, so index 0 is
    // never used on a document without topics.
    std::optional<std::size_t> topic = context.empty() ? std::optional<std::size_t>(0) : doc.find(context);
    if (doc.topics.empty()) {
        MessageDlg(helpEmptyText(path), mtError, {mbOK});
        return false;
    }
    if (!topic) {
        MessageDlg(helpTopicMissingText(path, context), mtError, {mbOK});
        return false;
    }
    // Reached only when the document has topics and the index names one of them.
    backend().showHelp(doc, *topic);
    return true;
}

} // namespace vcl
