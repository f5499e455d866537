// Pictures downloaded onto an image (against a loopback server) and the tweened fill amount.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/assets/Asset.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/net/NetworkPoll.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/mvvm/watcher/ImageDTFillWatcher.h"
#include "framework/mvvm/watcher/ImageDownLoadWatcher.h"
#include "peers/HttpPeer.h"
#include "support/TestImages.h"

using namespace Vorlin::MVVM::Watcher;

namespace {

// Downloads pictures from a server inside the test and checks what the watcher shows, frees and
// reports; a second fixture checks the tweened fill amount. In the download tests a push starts a
// request, and StepUntil() pumps the network and the player until the result is visible. Error
// lines of the console are collected through a listener and counted by prefix. The fill tests need
// no network: they step the player by fixed amounts and compare with values worked out from the
// easing curve.
class ImageDownLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener captures the fixture, so TearDown has to remove it before the fixture goes.
        // The lock guards the list that ErrorsStartingWith() reads.
        listener = engine::Debug::AddListener([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(mutex);
            if (type == engine::LogType::Error) errors.emplace_back(line);
        });
        peer.Route("GET", "/a.png", [](const vtest::PeerRequest&) { return Png(); });
        peer.Route("GET", "/b.png", [](const vtest::PeerRequest&) { return Png(); });
        peer.Route("GET", "/text", [](const vtest::PeerRequest&) {
            vtest::PeerResponse r;
            r.body = "<html>hello</html>";
            return r;
        });
        peer.Route("GET", "/hang", [](const vtest::PeerRequest&) {
            vtest::PeerResponse r = Png();
            // Longer than the 30 s bound of StepUntil(), so a test that fetches this address can
            // pass just by the watcher's own timeout.
            r.delaySeconds = 60;  // Stop() cuts it short
            return r;
        });
        // A failure here leaves image and watcher null, but the test body is then not run.
        ASSERT_TRUE(peer.Start());
        engine::GameObject* go = engine::GameObject::Create("Avatar");
        image = go->AddComponent<engine::Image>();
        watcher = go->AddComponent<ImageDownLoadWatcher>();
        watcher->Target = image;
    }
    void TearDown() override {
        peer.Stop();
        engine::Debug::RemoveListener(listener);
    }

    static vtest::PeerResponse Png() {
        vtest::PeerResponse r;
        r.body = vtest::kPng3x2;
        r.contentType = "image/png";
        return r;
    }
    /// Frames until `done` holds, within a generous bound of real time.
    bool StepUntil(const std::function<bool()>& done) {
        // Bounded by the real clock, because the download runs on real time while the player's
        // time moves 0.02 s a round. The result is false on expiry, so callers assert on it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::PollNetwork();
            player.Step(0.02f);
            // The short sleep leaves the server time to answer and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// Error lines so far that begin with `start`.
    int ErrorsStartingWith(const std::string& start) {
        std::lock_guard lock(mutex);
        int n = 0;
        // rfind with position 0 matches at the very start of the line or not at all, and each
        // match adds 1.
        for (const std::string& e : errors)
            n += e.rfind(start, 0) == 0;
        return n;
    }
    // Empty while nothing is shown. A downloaded texture bears the address it came from, which
    // lets a test tell two identical pictures apart.
    std::string ShownName() const {
        engine::Texture2D* t = watcher->ShownTexture();
        return t ? t->GetName() : "";
    }

    engine::Player player;
    vtest::HttpPeer peer;
    engine::Image* image = nullptr;
    ImageDownLoadWatcher* watcher = nullptr;
    int listener = 0;
    std::mutex mutex;
    std::vector<std::string> errors;
};

TEST_F(ImageDownLoadTest, ShowsTheDownloadedPictureAndFreesWhatItReplaces) {
    watcher->OnValueChanged("");  // nothing to fetch
    watcher->OnValueChanged(peer.BaseUrl("/a.png"));
    ASSERT_TRUE(StepUntil([&] { return image->sprite() != nullptr; }));
    const engine::Sprite& sprite = *image->sprite();
    EXPECT_EQ(sprite.texture(), watcher->ShownTexture());
    // Packs both sizes into one number: 3 wide and 2 high give 3 * 10 + 2 = 32.
    EXPECT_EQ(sprite.texture()->width() * 10 + sprite.texture()->height(), 32);
    EXPECT_EQ(sprite.rect().width * 10 + sprite.rect().height, 32);
    EXPECT_EQ(sprite.pivot().x + sprite.pivot().y, 0);
    EXPECT_EQ(sprite.pixelsPerUnit(), 100);
    // This reference does not keep the texture alive; it turns null when the texture is destroyed,
    // which is how the test sees the release.
    engine::Ref<engine::Texture2D> first(watcher->ShownTexture());

    // The same address again downloads again; the picture it replaces is freed.
    watcher->OnValueChanged(peer.BaseUrl("/a.png"));
    // Waits for both halves of the exchange: the old texture gone and a new one in its place.
    ASSERT_TRUE(StepUntil([&] { return first.IsNull() && watcher->ShownTexture() != nullptr; }));
    EXPECT_EQ(peer.RequestCount("/a.png"), 2);
    EXPECT_EQ(image->sprite()->texture(), watcher->ShownTexture());

    // The watcher going frees its picture and takes it off the image.
    engine::Ref<engine::Texture2D> last(watcher->ShownTexture());
    engine::Object::Destroy(watcher);
    // The destruction is checked after a further frame, which gives it the chance to run.
    player.Step(0.02f);
    EXPECT_TRUE(last.IsNull());
    EXPECT_EQ(image->sprite(), nullptr);
    // Covers the whole test, so the empty address at the start must not have logged an error
    // either.
    EXPECT_EQ(ErrorsStartingWith("Error: "), 0);
}

TEST_F(ImageDownLoadTest, FailuresAreConsoleErrorsAndKeepTheImage) {
    auto shown = std::make_shared<engine::Sprite>("Assets/UI/old.png", "old", "Assets/UI/old.png", 8, 8,
                                                  engine::Rect(0, 0, 8, 8), engine::Vector2(0.5f, 0.5f));
    image->SetSprite(shown);
    // Started and stopped again to get a local address where nothing listens any more; the address
    // is read while the server still runs.
    vtest::HttpPeer closed;
    ASSERT_TRUE(closed.Start());
    const std::string refused = closed.BaseUrl("/gone.png");
    closed.Stop();

    struct Case {
        std::string url;
        const char* error;  // start of the console line
        double timeout;
    };
    // The refused and the timed-out request are checked by the bare prefix, the other two by the
    // start of their own message.
    const Case cases[] = {
        {peer.BaseUrl("/missing.png"), "Error: HTTP/1.1 404", 30},
        {refused, "Error: ", 30},
        {peer.BaseUrl("/text"), "Error: not an image: ", 30},
        {peer.BaseUrl("/hang"), "Error: ", 0.3},
    };
    // The error list is not cleared between cases, so seen holds the total expected so far: each
    // failing push must add exactly one line.
    int seen = 0;
    for (const Case& c : cases) {
        watcher->timeoutSeconds = c.timeout;
        watcher->OnValueChanged(c.url);
        ++seen;
        ASSERT_TRUE(StepUntil([&] { return ErrorsStartingWith("Error: ") == seen; })) << c.url;
        // The bare prefix matches the lines of the earlier cases too, hence seen; a specific
        // message matches once. The comparison goes through std::string because two char pointers
        // would compare addresses.
        EXPECT_EQ(ErrorsStartingWith(c.error), c.error == std::string("Error: ") ? seen : 1) << c.url;
        // Compares the pointers, so it must be the very sprite set before, not an equal one.
        EXPECT_EQ(image->sprite(), shown) << c.url;
    }
    EXPECT_EQ(watcher->ShownTexture(), nullptr);
}

TEST_F(ImageDownLoadTest, TheNewestPushWinsOverAnOlderSlowerDownload) {
    // A answers only after B was served, so as written A would finish last and be shown.
    std::atomic<bool> bServed{false}, aAnswered{false};
    peer.Route("GET", "/slow.png", [&](const vtest::PeerRequest&) {
        // Shorter than StepUntil()'s 30 s, so if B is never requested the handler still ends by
        // itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!bServed && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        aAnswered = true;
        return Png();
    });
    peer.Route("GET", "/fast.png", [&](const vtest::PeerRequest&) {
        bServed = true;
        return Png();
    });
    watcher->OnValueChanged(peer.BaseUrl("/slow.png"));
    // The slow request must have reached the server before the next push, or there would be no
    // older download to overtake.
    ASSERT_TRUE(StepUntil([&] { return peer.RequestCount("/slow.png") == 1; }));
    watcher->OnValueChanged(peer.BaseUrl("/fast.png"));
    ASSERT_TRUE(StepUntil([&] { return image->sprite() != nullptr && aAnswered; }));
    // The flag is set before A's answer is sent, so a late picture may still be on its way. These
    // rounds give it time to arrive and, if it were accepted, to replace the newer one.
    for (int i = 0; i < 20; ++i) {
        engine::PollNetwork();
        player.Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ShownName(), peer.BaseUrl("/fast.png"));
    EXPECT_EQ(image->sprite()->texture(), watcher->ShownTexture());
}

// A fresh bar whose template gives 0.3 s.
class ImageDTFillWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = engine::GameObject::Create("Bar");
        image = go->AddComponent<engine::Image>();
        watcher = go->AddComponent<ImageDTFillWatcher>();
        watcher->Target = image;
        watcher->duration = 0.3f;
    }

    engine::Player player;
    engine::GameObject* go = nullptr;
    engine::Image* image = nullptr;
    ImageDTFillWatcher* watcher = nullptr;
};

// A fresh watcher with the template's 0.3 s: a rise takes that, a fall 0.05 s, and rises after the first
// completed tween 1 s. Steps of 0.25 s: the eased fill after one step pins each tween's duration.
TEST_F(ImageDTFillWatcherTest, RisesSlowlyFallsQuickly) {
    // The starting fill for the first rise; the tween begins from what the image shows.
    image->SetFillAmount(0.2f);
    // The expected fill, with the elapsed share capped at 1. For the first step, 0.25 / 0.3 eases
    // to about 0.972, so the fill is 0.2 + 0.4 * 0.972, about 0.589.
    auto eased = [](float from, float to, float elapsed, float duration) {
        return from +
               (to - from) * engine::Evaluate(engine::Ease::OutQuad, std::min(1.f, elapsed / duration));
    };

    watcher->OnValueChanged(0.6f);
    player.Step(0.25f);
    EXPECT_NEAR(image->fillAmount(), eased(0.2f, 0.6f, 0.25f, 0.3f), 1e-4);
    EXPECT_FLOAT_EQ(watcher->duration, 0.3f);
    // Brings the elapsed time to 0.5 s, past the 0.3 s, so the tween completes and sets the
    // duration to 1.
    player.Step(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(watcher->duration, 1.f) << "a completed tween settles the duration";

    // The fall changes the duration at the push; one step outlasts its 0.05 s and the completion
    // sets it back to 1.
    watcher->OnValueChanged(0.1f);
    EXPECT_FLOAT_EQ(watcher->duration, 0.05f);
    player.Step(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.1f);
    EXPECT_FLOAT_EQ(watcher->duration, 1.f);

    watcher->OnValueChanged(0.9f);
    player.Step(0.25f);
    // A quarter of the 1 s eases to 0.4375, so the fill is 0.1 + 0.8 * 0.4375 = 0.45. At the old
    // 0.3 s it would already be near 0.88.
    EXPECT_NEAR(image->fillAmount(), eased(0.1f, 0.9f, 0.25f, 1.f), 1e-4);
    for (int i = 0; i < 3; ++i)
        player.Step(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.9f);

    // A second watcher on the same object has no Target of its own and does not find the image
    // beside it, so its push throws.
    auto* bare = go->AddComponent<ImageDTFillWatcher>();
    EXPECT_THROW(bare->OnValueChanged(0.5f), std::logic_error);
}

// A rise pushed while a fall's tween still runs takes the fall's 0.05 s; the fall's tween is not stopped, and
// the later tween, stepped after it, is what shows while both run.
TEST_F(ImageDTFillWatcherTest, ARiseDuringAFallIsQuickAndBothTweensRun) {
    image->SetFillAmount(1.f);
    watcher->OnValueChanged(0.5f);
    // Stops the fall part of the way: 0.02 of 0.05 s eases to 0.64, so the fill is 1 - 0.5 * 0.64
    // = 0.68.
    player.Step(0.02f);
    const float from = image->fillAmount();
    ASSERT_LT(from, 1.f);
    watcher->OnValueChanged(0.95f);
    // The duration returns to 1 just when a tween completes. The fall has not, so the rise takes
    // over its 0.05 s.
    EXPECT_FLOAT_EQ(watcher->duration, 0.05f);
    player.Step(0.02f);
    EXPECT_NEAR(image->fillAmount(), from + (0.95f - from) * engine::Evaluate(engine::Ease::OutQuad, 0.4f),
                1e-4);
    // Both tweens pass their end in this step. The fall writes 0.5 first and the rise 0.95 after
    // it, so the rise's target remains.
    player.Step(0.04f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.95f);
    EXPECT_FLOAT_EQ(watcher->duration, 1.f);
}

}  // namespace
