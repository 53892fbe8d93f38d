// The fixture of the job tests at the edges of what a start checked: a stop once the steps are
// done, a medium that goes as the worker begins, resumes of jobs whose source, image or block
// size changed since. It stands on the disk-image page's fixture with room on both drives.
#pragma once

#include "lang/Index.h"

#include "app/Program.h"
#include "tests/shell/ImageFixture.h"
#include "vcl/Threads.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace jobs_test {

class EdgesFixture : public pages_test::JobImageFixture {
  protected:
    void TearDown() override {
        backend.onMessageBox = nullptr;
        JobImageFixture::TearDown();
    }
    // Whether a message box showed the entry `text` whole (shown), or one that begins with it
    // (asked).
    bool shown(int text) {
        const auto texts = messageTexts();
        return std::find(texts.begin(), texts.end(), pages_test::langText(text)) != texts.end();
    }
    bool asked(int text) {
        const auto texts = messageTexts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.rfind(pages_test::langText(text), 0) == 0; });
    }
    // The job-list page, its first job continued with every question answered Yes; Move ticked
    // first when asked for. The worker may still run: finish() waits for it.
    void continueFirstJob(bool moveTicked = false) {
        open(form->SpeedButton4);
        if (moveTicked) form->CheckBox1->setChecked(true);
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes, vcl::mrYes});
        ASSERT_TRUE(form->SpeedButton20->handleClick());
    }
    bool running() { return form->SpeedButton14->enabled(); }
    void stop() {
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
    }
    // Waits until the worker has posted `count` calls that the main thread has not run yet.
    bool posted(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (vcl::postedCalls() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return vcl::postedCalls() == count;
    }
};

// The four image jobs a table of cases runs: imaging and writing back, each new and resumed.
struct ImageJobCase {
    const char* name;
    bool toDrive;
    std::optional<std::uint32_t> resumedAt; // else a new job
};
inline const ImageJobCase ImageJobCases[] = {
    {"imaging, a new job", false, std::nullopt},
    {"imaging, resumed", false, 64},
    {"writing back, a new job", true, std::nullopt},
    {"writing back, resumed", true, 32},
};

// The block buffers as the program makes them when it starts with blocks of `size` bytes; the
// ones it had are put back after the test.
class BlocksOf {
  public:
    explicit BlocksOf(std::size_t size) {
        for (auto* buffer : {&app::ReadBuffer, &app::ZeroBlock, &app::PatternBlock}) {
            saved_.push_back(*buffer);
            buffer->assign(size, 0);
        }
    }
    ~BlocksOf() {
        app::ReadBuffer = saved_[0];
        app::ZeroBlock = saved_[1];
        app::PatternBlock = saved_[2];
    }

  private:
    std::vector<std::vector<std::uint8_t>> saved_;
};

} // namespace jobs_test
