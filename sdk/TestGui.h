// The developer panel for the SDK bridge: test buttons, the console's latest lines and the package facts.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/ui/ImGui.h"

namespace Sdk {

/// Sdk.KV: one captured console line.
struct KV {
    std::string message;
    engine::LogType type = engine::LogType::Log;
};

/// Sdk.TestGui: drawn with the immediate-mode GUI every frame. Its start initialises the channel (then the
/// ads and the account service); while enabled it captures every console line, from any thread, keeping the
/// newest kMaxLines.
class TestGui : public engine::Behaviour, public engine::GuiDrawer {
public:
    using Action = std::function<void()>;
    /// The button column, drawn in this order; a text appears once (SetButton replaces its action).
    using ButtonList = std::vector<std::pair<std::string, Action>>;
    static constexpr std::size_t kMaxLines = 1000;
    /// Height of one captured line in the log view, pixels.
    static constexpr float kLogLineHeight = 24;

    TestGui();
    ~TestGui() override;

    /// The panel, once made (null after it is destroyed).
    static TestGui* Instance();
    /// Makes the panel on `behaviour`'s object unless one exists. The button list gets the standard test
    /// buttons when it is empty.
    static void Init(engine::Component* behaviour);

    static ButtonList& BtnList();
    /// Sets the action of the button `text`, adding it at the end when new.
    static void SetButton(const std::string& text, Action action);

    /// Raises OnReceiveMessageEvent with msg.
    void OnReceiveMessage(const std::string& msg);
    static engine::Event<std::string>& OnReceiveMessageEvent();

    /// The captured lines, oldest first.
    std::vector<KV> Lines() const;

    std::string _paramText;
    engine::Vector2 _scrollPos;
    int _tableIndex = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnGUI() override;

private:
    void Capture(engine::LogType type, std::string_view message);
    void StopCapture();
    void DrawButtons(float w, float h);
    void DrawLog(float w, float h);
    void DrawFooter(float w, float h);
    const engine::GUIStyle& Style(const std::string& name) const;

    std::map<std::string, engine::GUIStyle> _styles;
    mutable std::mutex m_lock;  // guards _list; never held while logging
    std::deque<KV> _list;
    int m_listener = 0;
};

}  // namespace Sdk
