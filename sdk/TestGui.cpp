/*
 * Draws a developer panel for trying out the SDK and shows what comes back. The text in the
 * parameter field goes into the standard buttons' calls; their answers are written to the console,
 * where the panel's own listener picks them up and the log view displays them. Start initialises
 * the channel and goes on to the ads and the account service only after a success. The captured
 * lines are the one part shared with other threads and are guarded by m_lock; the other members
 * are used without a lock.
 */
#include "sdk/TestGui.h"

#include <ctime>
#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/script/ScriptState.h"
#include "sdk/AndroidGameCenter.h"
#include "sdk/AppService.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/EditorGameCenter.h"
#include "sdk/LogMask.h"

namespace Sdk {

namespace {

using engine::GUI;
using engine::Rect;

engine::Ref<TestGui> g_instance;

const engine::Color kErrorColor(1, 0, 0, 1);
const engine::Color kWarningColor(1, 235.f / 255.f, 4.f / 255.f, 1);

engine::Color ColorOf(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            return kErrorColor;
        case engine::LogType::Warning:
            return kWarningColor;
        default:
            return engine::Color::white();
    }
}

// A button's result as a console line, so it shows in the panel; payloads are masked like every SDK line.
ResultCallback Report(std::string button) {
    // The handler owns the button's name and refers to no panel, so an answer that arrives after
    // the panel is gone can still be logged.
    return [button = std::move(button)](int code, std::string message) {
        engine::Debug::Log("TestGui: " + button + " -> " + std::to_string(code) + " " +
                           LogMask::Mask(message));
    };
}

// Read when a button is pressed, not when the list is built, so an action gets the field's current
// text; without a panel it is empty.
std::string Param() {
    TestGui* gui = TestGui::Instance();
    return gui ? gui->_paramText : std::string();
}

// The standard buttons: each runs one facade or account call with the parameter field's text.
void AddStandardButtons() {
    TestGui::SetButton("渠道初始化", [] { BaseGameCenter::Instance()->Init(Param(), Report("渠道初始化")); });
    TestGui::SetButton("渠道登录", [] { BaseGameCenter::Instance()->LoginX(Param(), Report("渠道登录")); });
    TestGui::SetButton("激励视频",
                       [] { BaseAdCenter::Instance()->OpenRewardVideoAd(Param(), Report("激励视频")); });
    TestGui::SetButton("插屏广告",
                       [] { BaseAdCenter::Instance()->OpenInterstitialAd(Param(), Report("插屏广告")); });
    TestGui::SetButton("横幅广告",
                       [] { BaseAdCenter::Instance()->OpenBannerAd(Param(), true, Report("横幅广告")); });
    TestGui::SetButton("关闭横幅", [] { BaseAdCenter::Instance()->CloseBannerAd(); });
    TestGui::SetButton("退出确认", [] {
        const bool own = BaseGameCenter::Instance()->HasGameExit(Param());
        engine::Debug::Log(std::string("TestGui: HasGameExit -> ") + (own ? "true" : "false"));
    });
    TestGui::SetButton("登出", [] { BaseGameCenter::Instance()->Logout(Param()); });
    TestGui::SetButton("渠道参数", [] {
        engine::Debug::Log("TestGui: GetInfoValue -> " + AndroidGameCenter::GetInfoValue(Param()));
    });
    TestGui::SetButton("文本检测", [] { AppService::CheckOutMsg(1, Param(), Report("文本检测")); });
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The pattern gives 19 characters for a four-digit year, which fits the buffer with room to
    // spare; the returned count becomes the string's length.
    const std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return std::string(text, n);
}

}  // namespace

TestGui::TestGui() = default;

// The listener holds a plain `this`, so it must be gone before the object is. Stopping again after
// OnDisable or OnDestroy does nothing.
TestGui::~TestGui() {
    StopCapture();
}

TestGui* TestGui::Instance() {
    return g_instance.Get();
}

void TestGui::Init(engine::Component* behaviour) {
    if (Instance()) return;
    if (!behaviour || !behaviour->gameObject()) {
        engine::Debug::LogError("TestGui.Init: no component to add the panel to");
        return;
    }
    // The list is static and outlives the panel. Buttons set before the first Init therefore keep
    // the standard ones out, and a panel made again later finds the list as it was left.
    if (BtnList().empty()) AddStandardButtons();
    g_instance = engine::Ref<TestGui>(behaviour->gameObject()->AddComponent<TestGui>());
}

TestGui::ButtonList& TestGui::BtnList() {
    static ButtonList list;
    return list;
}

void TestGui::SetButton(const std::string& text, Action action) {
    auto& list = BtnList();
    // A linear search over a vector keeps the drawing order: a replaced action stays at its
    // button's old place.
    for (auto& [t, a] : list) {
        if (t == text) {
            a = std::move(action);
            return;
        }
    }
    list.emplace_back(text, std::move(action));
}

void TestGui::OnReceiveMessage(const std::string& msg) {
    OnReceiveMessageEvent().Raise(msg);
}

engine::Event<std::string>& TestGui::OnReceiveMessageEvent() {
    static engine::Event<std::string> event;
    return event;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on adding
// lines.
std::vector<KV> TestGui::Lines() const {
    std::lock_guard lock(m_lock);
    return {_list.begin(), _list.end()};
}

void TestGui::OnEnable() {
    // Zero stands for no listener. The test keeps a repeated enable from registering twice, which
    // would capture each line twice and lose the first handle.
    if (m_listener == 0)
        m_listener = engine::Debug::AddListener(
            [this](engine::LogType type, std::string_view message) { Capture(type, message); });
}

void TestGui::OnDisable() {
    StopCapture();
}

// The handle is zeroed as it is passed on, so a further call finds nothing to remove.
void TestGui::StopCapture() {
    // Removal waits for a line being delivered on another thread, so none arrives afterwards.
    if (m_listener != 0) engine::Debug::RemoveListener(std::exchange(m_listener, 0));
}

void TestGui::Capture(engine::LogType type, std::string_view message) {
    // Called under the console's lock, from any thread: no logging here.
    std::lock_guard lock(m_lock);
    _list.push_back({std::string(message), type});
    // The 1001st line pushes out the oldest, so at most kMaxLines remain whenever the lock is
    // released.
    if (_list.size() > kMaxLines) _list.pop_front();
}

void TestGui::Start() {
    const auto game = BaseGameCenter::Instance();
    if (!game) return;
    // The channel may answer after the panel has been destroyed. The handler keeps a Ref and looks
    // the panel up again instead of capturing `this`.
    const engine::Ref<TestGui> self(this);
    game->Init("", [self](int code, std::string) {
        TestGui* gui = self.Get();
        // Any code but 1 ends the sequence here: neither the ads nor the account service is
        // started.
        if (code != 1 || !gui) return;
        if (const auto ads = BaseAdCenter::Instance()) ads->Init();
        engine::Debug::Log("2");
        AppService::Init(gui, "22");
        engine::Debug::Log("3");
    });
}

void TestGui::OnDestroy() {
    StopCapture();
    // Cleared only when it names this panel, so destroying another TestGui leaves the current one
    // registered.
    if (g_instance.Get() == this) g_instance = {};
}

// An unknown name throws std::out_of_range. OnGUI fills the map before it calls the drawing steps
// that look styles up.
const engine::GUIStyle& TestGui::Style(const std::string& name) const {
    return _styles.at(name);
}

void TestGui::OnGUI() {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    if (_styles.empty()) {
        _styles["label_normal"] = {"label_normal", 30};
        _styles["label_log"] = {"label_log", 20};
        _styles["button_normal"] = {"button_normal", 30};
    }
    _tableIndex = GUI::Toolbar(Rect(0, 0, w, 50), _tableIndex, {"功能按钮", "日志详情"});
    // The first tab holds all the content below; with the other one selected only the toolbar is
    // drawn.
    if (_tableIndex != 0) return;

    GUI::BeginGroup(Rect(0, 0, w, 0.1f * h));
    _paramText = GUI::TextField(Rect(1, 50, w, 100), _paramText);
    GUI::EndGroup();
    DrawButtons(w, h);
    DrawLog(w, h);
    DrawFooter(w, h);
}

void TestGui::DrawButtons(float w, float h) {
    // Positions are shares of the screen: at a height of 1000 this column covers 100 to 800 and
    // the footer 800 to 1000.
    GUI::BeginGroup(Rect(0, 0.1f * h, 0.5f * w, 0.7f * h));
    _scrollPos = GUI::BeginScrollView(Rect(1, 1, 300, 0.7f * h), _scrollPos, Rect(1, 1, 0.5f * w, h));
    // A copy: an action may change the list.
    const ButtonList buttons = BtnList();
    float y = 1;
    for (const auto& [text, action] : buttons) {
        // One failing button is logged and the others are still drawn.
        try {
            // A button without an action is drawn but does nothing. An exception let out of here
            // would skip EndScrollView and EndGroup below and leave both open.
            if (GUI::Button(Rect(1, y, 250, 100), text, Style("button_normal")) && action) action();
        } catch (const engine::script::ScriptError& e) {
            engine::Debug::LogException("TestGui: " + text + ": " + e.Full());
        } catch (const std::exception& e) {
            engine::Debug::LogException("TestGui: " + text + ": " + e.what());
        } catch (...) {
            engine::Debug::LogException("TestGui: " + text + ": unknown exception");
        }
        // Buttons are 100 high, so the step of 120 leaves a gap of 20: their tops lie at 1, 121,
        // 241.
        y += 120;
    }
    GUI::EndScrollView();
    GUI::EndGroup();
}

void TestGui::DrawLog(float w, float h) {
    const float width = 0.5f * w - 8;
    GUI::BeginGroup(Rect(0.5f * w, 0.1f * h, width, h));
    // Only the newest lines that fit the view are drawn: the rest would be cut away anyway.
    const auto fit = static_cast<std::size_t>(h / kLogLineHeight) + 1;
    // At a height of 1080 and 24 per line, `fit` is 45 + 1 = 46; the extra line covers one that is
    // only partly visible.
    std::vector<KV> newest;
    {
        // Lines are copied under the lock and drawn after it is released. The mutex is not
        // recursive, so a line logged while drawing under it would block in Capture.
        std::lock_guard lock(m_lock);
        const std::size_t n = std::min(fit, _list.size());
        // Copying from the back puts the newest line at the top; n never exceeds the list's size,
        // so the range stays inside it.
        newest.assign(_list.rbegin(), _list.rbegin() + static_cast<std::ptrdiff_t>(n));
    }
    // The colour is shared GUI state: it is put back after the lines so that the footer does not
    // take the last line's colour.
    const engine::Color before = GUI::color();
    float y = 0;
    for (const KV& line : newest) {
        GUI::SetColor(ColorOf(line.type));
        GUI::Label(Rect(0, y, width, kLogLineHeight), line.message, Style("label_log"));
        y += kLogLineHeight;
    }
    GUI::SetColor(before);
    GUI::EndGroup();
}

void TestGui::DrawFooter(float w, float h) {
    GUI::BeginGroup(Rect(0, 0.8f * h, w, 0.2f * h));
    const std::string texts[] = {
        "当前包名:" + engine::Application::identifier(),
        "当前版本:" + engine::Application::version(),
        "当前时间:" + LocalTime(),
        "运行时间:" + std::to_string(engine::Time::realtimeSinceStartup()),
    };
    // Drawn from the bottom up: at a height of 1000 the group is 200 high and the tops are 160,
    // 120, 80 and 40, so the first text stands lowest.
    float y = 0.2f * h - 40;
    for (const std::string& text : texts) {
        GUI::Label(Rect(0, y, 650, 150), text, Style("label_normal"));
        y -= 40;
    }
    GUI::EndGroup();
}

}  // namespace Sdk
