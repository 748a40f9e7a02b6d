/*
 * Drives tweens through a real Runtime in fixed time steps and checks what they write to
 * transforms, images and plain floats. A static TweenManager call starts a tween and returns a
 * handle, chained setters configure it, and the frames run afterwards advance it and fire its
 * callbacks. Tests that expect a given midway value set Ease::Linear, so the value follows
 * directly from the elapsed time. The last test builds its own runtimes to check what happens when
 * one replaces another.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Ten frames make one second, so the frame counts below read as tenths of a second.
constexpr float kFrame = 0.1f;

class TweenTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the runtime must stay first: it has to exist
    // before GameObject::Create runs.
    Runtime runtime;
    GameObject* object = GameObject::Create("Arrow");
    Transform* transform = object->Transform();

    void Frames(int count) { runtime.Run(count, kFrame); }
};

TEST_F(TweenTest, YoyoLoopsRunBackAndForthAndRestartLoopsJumpBack) {
    int completed = 0;
    // Two yoyo loops are one trip out and one back, so this tween finishes at its start value 0
    // and not at 10.
    Tween yoyo = TweenManager::DOLocalMoveY(transform, 10.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .SetLoops(2, LoopType::Yoyo)
                     .OnComplete([&] { ++completed; });
    Frames(5);
    EXPECT_NEAR(transform->LocalPosition().y, 5.0f, 1e-4f);
    Frames(10);  // 1.5 s: half way back
    EXPECT_NEAR(transform->LocalPosition().y, 5.0f, 1e-4f);
    // At 1.5 s one pass of 1 s is finished and the second is half done. OnComplete belongs to the
    // whole tween, so it is expected once, after both passes.
    EXPECT_EQ(yoyo.CompletedLoops(), 1);
    Frames(5);  // 2 s: back at the start, done
    EXPECT_EQ(transform->LocalPosition().y, 0.0f);
    EXPECT_FALSE(yoyo.IsActive());
    EXPECT_EQ(completed, 1);

    GameObject* other = GameObject::Create("Other");
    Tween restart =
        TweenManager::DOLocalMoveX(other->Transform(), 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3);
    // 0.2 s into the second loop gives 0.2 * 4 = 0.8. Without a loop type, SetLoops restarts from
    // the beginning each time.
    Frames(12);  // 1.2 s: second loop, started again from 0
    EXPECT_NEAR(other->Transform()->LocalPosition().x, 0.8f, 1e-4f);
    Frames(18);  // 3 s: ends on the end value
    EXPECT_EQ(other->Transform()->LocalPosition().x, 4.0f);
    EXPECT_FALSE(restart.IsActive());

    // Endless yoyo: still bobbing long after, between its two ends.
    Tween forever = TweenManager::DOLocalMoveY(transform, 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    // No ease is set here, so only the range is checked, not an exact position.
    Frames(1003);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_GE(transform->LocalPosition().y, 0.0f);
    EXPECT_LE(transform->LocalPosition().y, 2.0f);
    EXPECT_EQ(transform->LocalPosition().x, 0.0f) << "a Y move leaves x alone";
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsTakenWhenItEnds) {
    Tween scale = TweenManager::DOScale(transform, 3.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // 0.4 s is still inside the 0.5 s delay, so the scale is untouched and the tween is active but
    // not playing.
    Frames(4);
    EXPECT_EQ(transform->LocalScale(), glm::vec3(1));
    EXPECT_FALSE(scale.IsPlaying());
    transform->SetLocalScale(glm::vec3(2));  // moved by someone else during the delay
    // The first of these six frames uses up the delay and the other five run the tween: 2 + 0.5 *
    // (3 - 2) = 2.5. Had the start been taken at creation, the result would be 1 + 0.5 * 2 = 2.
    Frames(6);                               // 0.5 s into the tween: from 2 towards 3
    EXPECT_NEAR(transform->LocalScale().x, 2.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(transform->LocalScale(), glm::vec3(3));

    // A delay longer than one frame carries the rest of the frame into the tween.
    float value = 0;
    TweenManager::To(value, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    // 0.3 s elapsed less the 0.25 s delay leaves 0.05 s of a 1 s tween.
    Frames(3);
    EXPECT_NEAR(value, 0.05f, 1e-4f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0);
    int done = 0;
    Tween paused = TweenManager::DOLocalMoveX(transform, 5.0f, 0.5f);
    // SetUpdate(true) makes this tween follow unscaled time, so 0.6 s of frames finishes it while
    // the scaled move above stands still.
    TweenManager::DOScale(transform, 2.0f, 0.5f).SetUpdate(true).OnComplete([&] { ++done; });
    Frames(6);
    EXPECT_EQ(transform->LocalPosition().x, 0.0f);
    EXPECT_TRUE(paused.IsActive());
    EXPECT_EQ(transform->LocalScale(), glm::vec3(2));
    EXPECT_EQ(done, 1);
    Time::SetTimeScale(1);
    // The paused move gained no time while the scale was zero, so it needs its full 0.5 s now.
    Frames(5);
    EXPECT_EQ(transform->LocalPosition().x, 5.0f);
}

TEST_F(TweenTest, KillByIdAndTargetAndCompleteOnKill) {
    GameObject* text = GameObject::Create("CoinText");
    int killed = 0, completed = 0;
    // The two shakes share an id but sit on different objects, and each carries a different
    // callback, so the counters show that killing runs OnKill and skips OnComplete.
    TweenManager::DOShakePosition(transform, 0.5f, {1, 1, 0}).SetId("CoinText").OnKill([&] { ++killed; });
    TweenManager::DOShakePosition(text->Transform(), 0.5f, {3, 3, 0}).SetId("CoinText").OnComplete([&] {
        ++completed;
    });
    Tween other = TweenManager::DOScale(text->Transform(), 2.0f, 1.0f).SetId(7);
    Frames(1);
    EXPECT_TRUE(TweenManager::IsTweening("CoinText"));
    EXPECT_EQ(TweenManager::Kill("CoinText"), 2);
    EXPECT_FALSE(TweenManager::IsTweening("CoinText"));
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(completed, 0) << "a plain kill does not complete";
    EXPECT_TRUE(other.IsActive());
    EXPECT_TRUE(TweenManager::IsTweening(7));

    // By target: the object, or the tweened component itself.
    Tween a = TweenManager::DOLocalMoveY(transform, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Tween b = TweenManager::DOScale(transform, 2.0f, 1.0f);
    // The tweens target the Transform, yet passing its GameObject finds both. The scale tween on
    // the other object must survive for the next check.
    EXPECT_EQ(TweenManager::KillTarget(object), 2);
    EXPECT_FALSE(a.IsActive() || b.IsActive());
    EXPECT_EQ(TweenManager::KillTarget(text->Transform(), true), 1);
    EXPECT_EQ(text->Transform()->LocalScale(), glm::vec3(2)) << "killing with complete jumps to the end";

    // A stale handle is harmless.
    a.SetEase(Ease::OutBack).SetLoops(3).Kill();
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
    auto* image = GameObject::Create("Flash")->AddComponent<Image>();
    int callbacks = 0;
    Tween fade =
        TweenManager::DOFade(image, 0.0f, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Tween move = TweenManager::DOMove(transform, {5, 0, 0}, 1.0f).OnUpdate([&] { ++callbacks; });
    float counted = 0;
    // A getter and setter pair names no object to watch, so SetLink ties this tween's life to the
    // image's object.
    Tween count = TweenManager::To([] { return 0.0f; }, [&](float v) { counted = v; }, 100.0f, 1.0f)
                      .SetLink(image->GameObject());
    Frames(1);
    // Drops the OnUpdate call of the first frame, so that only calls made after Destroy are
    // counted.
    callbacks = 0;
    Destroy(image->GameObject());
    Destroy(object);
    // The move still updates once in this frame, which accounts for the single callback expected
    // below; an OnComplete or OnKill from the fade would raise the count.
    Frames(1);  // destroyed at the end of this frame
    Frames(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(count.IsActive());
    EXPECT_EQ(callbacks, 1) << "only the OnUpdate of the frame before destruction";
    float frozen = counted;
    Frames(5);
    EXPECT_EQ(counted, frozen);
}

TEST_F(TweenTest, CompletionsOfOneFrameSeeEachOtherFinished) {
    // Two shakes with one id end in the same frame; the first one's completion asks
    // whether any tween of the id still plays, as a reset handler does.
    GameObject* text = GameObject::Create("CoinText");
    // Starts as true so that the test also fails if the completion never runs.
    bool stillShaking = true;
    TweenManager::DOShakePosition(transform, 0.5f, {1, 1, 0}).SetId("CoinText").OnComplete([&] {
        stillShaking = TweenManager::IsTweening("CoinText");
    });
    // Created second, yet it must already count as finished when the first shake's completion
    // runs, so completions cannot be fired while other tweens of the frame are still waiting to
    // advance.
    TweenManager::DOShakePosition(text->Transform(), 0.5f, {3, 3, 0}).SetId("CoinText");
    Frames(5);
    EXPECT_FALSE(stillShaking);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsHome) {
    // A fixed seed makes the random shake the same on each run.
    Random::Seed(3);
    transform->SetLocalPosition({11.4f, 1.37f, 0});
    float widest = 0;
    TweenManager::DOShakePosition(transform, 0.5f, {3, 3, 0}, 10, 90, false, true).OnUpdate([&] {
        glm::vec3 offset = transform->LocalPosition() - glm::vec3(11.4f, 1.37f, 0);
        EXPECT_LE(std::abs(offset.x), 3.0f + 1e-4f);
        EXPECT_LE(std::abs(offset.y), 3.0f + 1e-4f);
        EXPECT_EQ(offset.z, 0.0f);
        widest = std::max(widest, glm::length(offset));
    });
    // 30 frames of 1/60 s cover the whole 0.5 s shake. The minimum width below keeps a shake that
    // never moves from passing the limits above.
    runtime.Run(30, 1.0f / 60);
    EXPECT_GT(widest, 0.5f) << "it did shake";
    EXPECT_EQ(transform->LocalPosition(), glm::vec3(11.4f, 1.37f, 0));
}

TEST_F(TweenTest, BlendableMovesAddUp) {
    TweenManager::DOBlendableLocalMoveBy(transform, {10, 0, 0}, 1.0f).SetEase(Ease::OutCubic);
    TweenManager::DOBlendableLocalMoveBy(transform, {0, 5, 0}, 0.5f).SetEase(Ease::InOutCubic);
    // Runs from 0.7 s to 1.2 s and so overlaps the first move, which ends at 1 s. Each move adds
    // only its own change, giving x = 10 - 10 = 0 and y = 5 after 1.3 s.
    TweenManager::DOBlendableLocalMoveBy(transform, {-10, 0, 0}, 0.5f).SetDelay(0.7f);
    Frames(13);
    EXPECT_NEAR(transform->LocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(transform->LocalPosition().y, 5.0f, 1e-4f);
}

TEST_F(TweenTest, ColourFadeAndNumbers) {
    auto* image = object->AddComponent<Image>();
    TweenManager::DOColor(image, {1, 0, 0, 1}, 0.2f);
    // The delay ends just as the colour tween does, so alpha is still 1 after two frames and
    // reaches 0 at 0.6 s.
    TweenManager::DOFade(image, 0.0f, 0.4f).SetDelay(0.2f);
    Frames(2);
    EXPECT_EQ(image->Color(), glm::vec4(1, 0, 0, 1));
    Frames(4);
    EXPECT_EQ(image->Alpha(), 0.0f);

    // Counting up from 30 to 100 (a heal number): floor of each value shown.
    float shown = -1;
    int updates = 0;
    TweenManager::To([] { return 30.0f; }, [&](float v) { shown = std::floor(v); }, 100.0f, 0.5f)
        .OnUpdate([&] { ++updates; });
    Frames(1);
    EXPECT_GT(shown, 30.0f);
    EXPECT_LT(shown, 100.0f);
    Frames(4);
    EXPECT_EQ(shown, 100.0f);
    // One update per frame over 0.5 s, the finishing frame included.
    EXPECT_EQ(updates, 5);

    int calls = 0;
    TweenManager::DelayedCall(0.25f, [&] { ++calls; }).SetUpdate(true);
    // 0.2 s is short of the 0.25 s delay; the next frame passes it and the call fires once.
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweens) {
    // A chain made from completions (a toast playing its queue), and a tween that kills itself.
    int played = 0;
    // Held in a named std::function so that the lambda can pass itself on as the next completion.
    // The first move ends with played at 1 and starts one to 100, that one starts one to 200, and
    // the third stops the chain.
    std::function<void()> playNext = [&] {
        if (++played < 3) TweenManager::DOLocalMoveY(transform, 100.0f * played, 0.3f).OnComplete(playNext);
    };
    TweenManager::DOLocalMoveY(transform, 0.0f, 0.3f).OnComplete(playNext);
    // Declared before it is assigned so that the callback can capture it by reference; the
    // callback first runs in Frames, when the handle is already set.
    Tween self;
    self = TweenManager::DOScale(transform, 2.0f, 1.0f).OnUpdate([&] { self.Kill(); });
    Frames(20);
    EXPECT_EQ(played, 3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, SteadyStateReusesThePool) {
    // Warm the pool, then tweens come and go every frame without growing it (the
    // benchmark bench/tween_bench.cpp counts heap allocations of the same loop).
    auto cycle = [&] {
        // These last one, two and three frames, so the number of live tweens levels off after a
        // few cycles although three are added each time.
        TweenManager::DOScale(transform, 1.2f, 0.1f).SetUpdate(true);
        TweenManager::DOLocalMove(transform, {1, 2, 0}, 0.2f).SetEase(Ease::OutBack);
        TweenManager::DOShakePosition(transform, 0.3f, {1, 1, 0});
        runtime.Step(kFrame);
    };
    for (int i = 0; i < 20; ++i) cycle();
    // Read only after the warm-up, since the pool may grow during the first cycles.
    std::size_t capacity = TweenManager::Instance().Capacity();
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(TweenManager::Instance().Capacity(), capacity);
}

TEST(TweenRuntime, ANewRuntimeStartsWithNoTweensOfTheOldOne) {
    float value = 0;
    {
        Runtime first;
        TweenManager::To(value, 10.0f, 1.0f).SetId("left over");
        // Stops halfway, so the tween is still active when the first runtime is destroyed at the
        // end of this scope.
        first.Step(0.5f);
        EXPECT_GT(value, 0.0f);
    }
    Runtime second;
    EXPECT_FALSE(TweenManager::IsTweening("left over"));
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    float other = 0;
    TweenManager::To(other, 1.0f, 0.5f);
    // Five frames of 0.1 s finish the 0.5 s tween, which needs the second runtime to be the one
    // driving the manager.
    second.Run(5, 0.1f);
    EXPECT_EQ(other, 1.0f) << "the manager joined the new runtime";
}

}  // namespace
}  // namespace engine
