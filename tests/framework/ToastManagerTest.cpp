// Toasts: one at a time in order, the long first move, unscaled time.
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "framework/ToastManager.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using Quorva::ToastManager;

// Runs toasts frame by frame and records when each text first appears. Show starts a move at once
// if none is running; otherwise the text waits and starts when the moves ahead of it are over.
// RunFor steps the runtime in fixed frames and calls Note after each, so starts lists texts with
// their times and the tests can compare the gaps.
class ToastManagerTest : public framework_test::FrameworkTest {
  protected:
    // One test sets the scale to 0. Putting it back here also covers a test that stops at a failed
    // assertion.
    ~ToastManagerTest() override { engine::Time::SetTimeScale(1); }

    // Steps frames of 0.05 s, noting when each shown text first appears.
    void RunFor(float seconds) {
        // The margin keeps rounding in the summed t from adding a frame: 0.5 s gives ten steps of
        // 0.05 s.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            runtime.Step(kFrame);
            elapsed += kFrame;
            Note();
        }
    }
    void Note() {
        // The text counts only while a move runs, so one left over from a finished toast is not
        // noted.
        const std::string shown = toast.m_isMove ? toast.m_text->GetText() : "";
        // A text equal to the last one noted is skipped, so tests that count starts need different
        // texts in a row.
        if (!shown.empty() && (starts.empty() || starts.back().first != shown))
            starts.push_back({shown, elapsed});
    }

    static constexpr float kFrame = 0.05f;
    ToastManager& toast = *ToastManager::Instance();
    float elapsed = 0;
    std::vector<std::pair<std::string, float>> starts;
};

TEST_F(ToastManagerTest, TemplatePartsAreFoundAndHidden) {
    ASSERT_TRUE(toast.m_toast);
    ASSERT_TRUE(toast.m_image);
    ASSERT_TRUE(toast.m_text);
    EXPECT_FALSE(toast.m_toast->ActiveSelf());
    EXPECT_TRUE(toast.m_image->Transform()->IsChildOf(*toast.m_toast->Transform()));
    EXPECT_FALSE(toast.m_isMove);
}

TEST_F(ToastManagerTest, BurstShowsOneAfterAnotherInOrder) {
    toast.Show("first", true);
    toast.Show("second", true);  // queued: the long move is not kept
    toast.Show("third", false);
    EXPECT_TRUE(toast.m_isMove);
    EXPECT_TRUE(toast.m_toast->ActiveSelf());
    EXPECT_EQ(toast.m_text->GetText(), "first");
    EXPECT_EQ(toast.Waiting(), 2u);
    // Notes "first" at time 0, before a frame has run.
    Note();

    // The moves take about 1.8 + 1.0 + 1.0 = 3.8 s, so all three are over by then.
    RunFor(4.0f);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].first, "first");
    EXPECT_EQ(starts[1].first, "second");
    EXPECT_EQ(starts[2].first, "third");
    // A start is seen only after a whole frame, hence the tolerance of two frames, 0.1 s.
    EXPECT_NEAR(starts[1].second - starts[0].second, 1.8f, 2 * kFrame);
    EXPECT_NEAR(starts[2].second - starts[1].second, 1.0f, 2 * kFrame);

    // Back to idle, the moving part at rest.
    EXPECT_FALSE(toast.m_isMove);
    EXPECT_FALSE(toast.m_toast->ActiveSelf());
    EXPECT_EQ(toast.m_image->Transform()->LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(toast.Waiting(), 0u);
}

TEST_F(ToastManagerTest, MovesWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0);
    toast.Show("paused", false);
    RunFor(0.5f);
    // At half time a cubic ease-out has covered 1 - 0.5 * 0.5 * 0.5 = 0.875 of its way.
    const float y = toast.m_image->Transform()->LocalPosition().y;
    EXPECT_GT(y, 50.0f);  // cubic ease-out: well past half-way at half time
    EXPECT_LT(y, 100.0f);
    RunFor(0.6f);
    EXPECT_FALSE(toast.m_isMove);
}

TEST_F(ToastManagerTest, KilledMoveDoesNotStallTheQueue) {
    toast.Show("a", false);
    toast.Show("b", false);
    // The move of "a" never completes normally. If the queue relied on that, m_isMove would stay
    // set and "c" would wait for good.
    engine::TweenManager::KillAll();  // a screen clearing every tween
    // Leaves time for "b" to run its move of about 1.0 s, so "c" finds nothing ahead of it.
    RunFor(1.2f);
    toast.Show("c", false);
    RunFor(0.1f);
    EXPECT_TRUE(toast.m_isMove);
    EXPECT_EQ(toast.m_text->GetText(), "c");
}

}  // namespace
