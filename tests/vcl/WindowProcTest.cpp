// A form's window procedure replaced through the os seam: the restore answer to a second instance.
#include "os/fake/FakeSystem.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

using namespace vcl;
using os::fake::SentMessage;
using vcl::headless::Session;

namespace {

// The constructor registers the application's window and hooks window creation so that each form's
// window is added to the fake under the form's caption. It runs after all members are built, so
// the Session already exists.
class WindowProcTest : public ::testing::Test {
  protected:
    WindowProcTest() {
        messages.addWindow("Application", Application->handle());
        s.backend.onWindowCreated = [this](os::WindowHandle w, TForm& f) { messages.addWindow(f.caption(), w); };
    }
    os::fake::FakeSystem system;
    os::fake::FakeMessages& messages = system.messages;
    Session s;
};

TEST_F(WindowProcTest, ReplacementAnswersItsMessageAndPassesTheRestOn) {
    auto* form = Application->CreateForm<TForm>("Form1");
    form->setCaption("Velmora 3.1");
    // Registering the same name again returns the same message number.
    std::uint32_t restoreMsg = messages.registerMessage("NaseAplikace");
    EXPECT_EQ(messages.registerMessage("NaseAplikace"), restoreMsg);

    // What the old procedure saw.
    std::vector<std::uint32_t> passedOn;
    // This first replacement stands in for the old procedure: it records each message it gets and
    // answers 5.
    replaceWindowProc(*form, [&](os::WindowHandle, std::uint32_t m, os::MessageParam, os::MessageLong) {
        passedOn.push_back(m);
        return os::MessageLong{5};
    });
    os::WindowProc old;
    // replaceWindowProc returns the procedure it replaces, here the recorder, kept in old. The
    // restore message is answered here by restoring the application and bringing it to the
    // foreground; every other message goes to old.
    old = replaceWindowProc(*form, [&](os::WindowHandle w, std::uint32_t m, os::MessageParam wp, os::MessageLong lp) {
        if (m == restoreMsg) {
            messages.send(Application->handle(), os::msg::SysCommand, os::msg::ScRestore, 0);
            messages.setForeground(Application->handle());
            return os::MessageLong{0};
        }
        return old(w, m, wp, lp);
    });

    messages.broadcast(restoreMsg, 0, 0); // a second instance starts
    // A message other than restoreMsg reaches the recorder, and its 5 comes back.
    EXPECT_EQ(messages.send(form->handle(), 0x000F, 0, 0), 5); // any other message
    // The broadcast restore message was answered and never reached the recorder.
    EXPECT_EQ(passedOn, (std::vector<std::uint32_t>{0x000F}));
    EXPECT_EQ(messages.foreground(), Application->handle());
    const auto& sent = messages.sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        SentMessage{Application->handle(), os::msg::SysCommand, os::msg::ScRestore, 0}),
              sent.end())
        << messages.toString();
    // findWindow finds the form under its caption through the onWindowCreated hook.
    EXPECT_EQ(messages.findWindow("Velmora 3.1"), form->handle());

    // Putting the old procedure back: the restore message goes on to it unanswered.
    restoreWindowProc(*form, old);
    messages.send(form->handle(), restoreMsg, 0, 0);
    // With the old procedure back, the restore message reaches the recorder.
    EXPECT_EQ(passedOn.back(), restoreMsg);
}

// What the window's show, its activation and the message loop run reports its error in the
// standard error box, as a click does, and the program goes on: the window comes up all the same.
TEST_F(WindowProcTest, ErrorsOfTheShowTheActivationAndTheWindowProcedureAreReported) {
    // Each case sets a throwing handler and then shows the form or sends it a message.
    struct Case {
        const char* name;
        std::function<void(TForm&)> arrange;
        std::function<void(TForm&)> act;
    } cases[] = {
        {"OnShow of Show", [](TForm& f) { f.OnShow = [](TObject*) { throw Exception("broken"); }; },
         [](TForm& f) { f.Show(); }},
        {"OnShow of ShowModal", [](TForm& f) { f.OnShow = [](TObject*) { throw Exception("broken"); }; },
         [](TForm& f) { EXPECT_EQ(f.ShowModal(), mrOk); }},
        {"OnActivate", [](TForm& f) { f.OnActivate = [](TObject*) { throw Exception("broken"); }; },
         [](TForm& f) { f.Show(); }},
        {"window procedure",
         [](TForm& f) {
             // A throwing window procedure: the send below returns 0, and the error is reported.
             replaceWindowProc(f, [](os::WindowHandle, std::uint32_t, os::MessageParam, os::MessageLong)
                                      -> os::MessageLong { throw Exception("broken"); });
         },
         [this](TForm& f) { EXPECT_EQ(messages.send(f.handle(), 0x000F, 0, 0), 0); }},
    };
    // The script ends each modal "Dialog" with mrOk, even when its OnShow threw.
    s.backend.onModal("Dialog", [](TForm& f) { f.setModalResult(mrOk); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = Application->CreateForm<TForm>("Dialog");
        c.arrange(*form);
        // Clearing the records first means only the errors of the act are counted.
        s.backend.clearRecords();
        c.act(*form);
        ASSERT_EQ(s.backend.messages().size(), 1u);
        EXPECT_EQ(s.backend.messages()[0].text, "broken");
        EXPECT_EQ(s.backend.messages()[0].type, mtError);
        if (std::string(c.name) != "window procedure") {
            EXPECT_TRUE(s.backend.unexpected().empty());
            // After Show the form stays visible despite the error; a ShowModal that has ended
            // leaves it hidden.
            EXPECT_EQ(form->visible(), std::string(c.name) != "OnShow of ShowModal");
        }
        // Each case's form is deleted before the next case creates another "Dialog".
        delete form;
    }
}

} // namespace
