// The help format and the viewer's way in: whole file, a topic, and the messages for what is missing.
#include "os/fake/FakeSystem.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::Session;

namespace {

// Lines starting with ; are comments, text before the first @topic is dropped, @topic names a
// context and @title gives its title; lines run together with a space until a blank line, "- "
// starts a list item that an indented line continues, and a context repeated in any case keeps the
// first topic.
const char* kHelp = "; help of the English program\r\n"
                    "text before the first topic is ignored\r\n"
                    "@topic Introduction\r\n"
                    "@title Welcome\r\n"
                    "First paragraph,\r\n"
                    "joined.\r\n"
                    "\r\n"
                    "Second paragraph.\r\n"
                    "- one item\r\n"
                    "- two\r\n"
                    "  items\r\n"
                    "@topic EditMenu\r\n"
                    "@title Copying files\r\n"
                    "; a comment inside a topic\r\n"
                    "Body.\r\n"
                    "@topic editmenu\r\n"
                    "@title A repeated context keeps the first\r\n";

TEST(HelpParseTest, TopicsTitlesParagraphsAndListItems) {
    HelpDocument doc = parseHelp(kHelp, "2.hlp");
    // Two topics, not three: the repeated editmenu is dropped.
    ASSERT_EQ(doc.topics.size(), 2u);
    const HelpTopic& intro = doc.topics[0];
    EXPECT_EQ(intro.context, "Introduction");
    EXPECT_EQ(intro.title, "Welcome");
    ASSERT_EQ(intro.blocks.size(), 4u);
    EXPECT_EQ(intro.blocks[0].text, "First paragraph, joined.");
    EXPECT_EQ(intro.blocks[1].text, "Second paragraph.");
    EXPECT_EQ(intro.blocks[2].kind, HelpBlock::ListItem);
    EXPECT_EQ(intro.blocks[2].text, "one item");
    EXPECT_EQ(intro.blocks[3].text, "two items");
    EXPECT_EQ(doc.topics[1].title, "Copying files");
    ASSERT_EQ(doc.topics[1].blocks.size(), 1u);
    // find ignores case and gives the topic's index, or nullopt when there is none.
    EXPECT_EQ(doc.find("EDITMENU"), 1u);
    EXPECT_EQ(doc.find("Nastavenia3"), std::nullopt);
}

TEST(HelpParseTest, KeepsTheBytesOfTheCodePage) {
    // Bytes above 127 pass through unchanged, and lines ending in a bare line feed are read as
    // well as those ending in a carriage return and line feed.
    HelpDocument doc = parseHelp("@topic Format\n@title Form\xe1tovanie\n\x9e\x9a\n", "0.hlp");
    EXPECT_EQ(doc.topics[0].title, "Form\xe1tovanie");
    EXPECT_EQ(doc.topics[0].blocks[0].text, "\x9e\x9a");
}

class HelpViewerTest : public ::testing::Test {
  protected:
    HelpViewerTest() { files.addFile("C:\\prog\\help\\2.hlp", kHelp); }
    os::fake::FakeSystem system;
    os::fake::FakeFiles& files = system.files;
    Session s;
};

TEST_F(HelpViewerTest, OpensWholeOrAtAContextString) {
    Application->setHelpFile("C:\\prog\\help\\2.hlp");
    // Showing the whole file opens its first topic.
    EXPECT_TRUE(Application->HelpShowFile());
    // The jump matches the context ignoring case.
    EXPECT_TRUE(Application->HelpJump("editmenu"));
    ASSERT_EQ(s.backend.helpShown().size(), 2u);
    EXPECT_EQ(s.backend.helpShown()[0].context, "Introduction");
    EXPECT_EQ(s.backend.helpShown()[1].title, "Copying files");
    EXPECT_TRUE(s.backend.messages().empty());
}

TEST_F(HelpViewerTest, MissingFileOrTopicGivesAClearMessage) {
    struct Case {
        const char* file;
        const char* context;
        std::string message;
    } cases[] = {
        {"C:\\prog\\help\\5.hlp", "Format", "The help file \"C:\\prog\\help\\5.hlp\" cannot be opened."},
        {"C:\\prog\\help\\2.hlp", "Nastavenia3",
         "The help file \"C:\\prog\\help\\2.hlp\" has no topic \"Nastavenia3\"."},
    };
    for (const auto& c : cases) {
        // Records are cleared on each row, so each row checks only its own message.
        s.backend.clearRecords();
        Application->setHelpFile(c.file);
        EXPECT_FALSE(Application->HelpJump(c.context));
        ASSERT_EQ(s.backend.messages().size(), 1u);
        EXPECT_EQ(s.backend.messages()[0].type, mtError);
        EXPECT_EQ(s.backend.messages()[0].text, c.message);
        EXPECT_TRUE(s.backend.helpShown().empty());
    }
    // A file holding nothing but a comment line parses to no topics.
    files.addFile("C:\\prog\\help\\3.hlp", "; nothing yet\r\n");
    EXPECT_FALSE(showHelp("C:\\prog\\help\\3.hlp"));
    EXPECT_EQ(s.backend.messages().back().text, "The help file \"C:\\prog\\help\\3.hlp\" holds no topics.");
}

} // namespace
