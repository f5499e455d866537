// The immediate-mode GUI: developer panels and labels drawn by code every frame, with no widget objects.
// Nothing is drawn; each element is recorded for the frame (kind, screen rectangle, text, colour, style) so
// tests and tools can read what a panel showed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Behaviour;

/// How an element's text is shown. A font size of 0 means the GUI's default (`GUI::kDefaultFontSize`).
struct GUIStyle {
    std::string name;
    int fontSize = 0;
};

/// The styles elements take when none is given.
struct GUISkin {
    GUIStyle label{"label", 0};
    GUIStyle button{"button", 0};
    GUIStyle textField{"textfield", 0};
    GUIStyle scrollView{"scrollview", 0};
};

enum class GuiElementKind : int32_t {
    Label = 0,
    Button = 1,
    TextField = 2,
    ToolbarButton = 3,  ///< one per tab of a toolbar
    Group = 4,
    ScrollView = 5,
};

/// One element of a GUI pass, as recorded.
struct GuiElement {
    GuiElementKind kind = GuiElementKind::Label;
    /// Screen pixels from the top left (y grows downwards), after groups and scrolling.
    Rect rect;
    /// The part of `rect` inside every enclosing group and scroll view; zero-sized when none of it shows.
    Rect visible;
    std::string text;
    Color color = Color::white();  ///< GUI::color() when the element was made
    GUIStyle style;
    int depth = 0;         ///< groups and scroll views around it
    bool active = false;   ///< a button clicked, the selected tab, a text field holding the keyboard focus
    Vector2 scroll;        ///< a scroll view's scroll position after this frame's wheel
    Ref<Behaviour> owner;  ///< the behaviour whose GUI hook made it
};

/// A behaviour (or any component) that draws with the GUI: OnGUI is called once per frame in the GUI pass,
/// after rendering, while the behaviour is started, active and enabled. Drawers are called in the order they
/// were made. Making one starts the player's GUI pass.
class GuiDrawer {
public:
    GuiDrawer();
    virtual ~GuiDrawer();
    GuiDrawer(const GuiDrawer&) = delete;
    GuiDrawer& operator=(const GuiDrawer&) = delete;

    virtual void OnGUI() = 0;
};

/// The GUI functions. They work inside a GUI pass only; elsewhere they log an error and answer the value
/// they were given (a button: false). Rectangles are screen pixels from the top left, relative to the
/// enclosing group or scroll view.
class GUI {
public:
    static constexpr int kDefaultFontSize = 14;
    /// Pixels a scroll view moves per wheel step.
    static constexpr float kScrollStep = 20;

    /// Tints the following elements; white at the start of every GUI pass, and left as set by each drawer.
    static Color color();
    static void SetColor(Color c);
    /// The styles used when none is given (the player's own; changes last until the player ends).
    static GUISkin& skin();

    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GUIStyle& style);
    /// True in the frame the left mouse button is released over the button after going down over it.
    static bool Button(const Rect& rect, std::string_view text);
    static bool Button(const Rect& rect, std::string_view text, const GUIStyle& style);
    /// An editable line: a press on it takes the keyboard focus, a press elsewhere gives it up. While it
    /// has the focus, text typed into the GUI (GuiSystem::TypeText) is appended and Backspace removes the
    /// last character. Answers the text after this frame's typing.
    static std::string TextField(const Rect& rect, std::string_view text);
    static std::string TextField(const Rect& rect, std::string_view text, const GUIStyle& style);
    /// A row of tabs sharing the rectangle's width; answers the selected index after this frame's click.
    static int Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts);
    static int Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts,
                       const GUIStyle& style);

    /// Elements up to EndGroup are placed relative to the group's top left and cut to it.
    static void BeginGroup(const Rect& rect);
    static void EndGroup();
    /// A view of `viewRect` (the content's own coordinates) through `position`, scrolled by
    /// `scrollPosition`; the wheel over the view scrolls it, within the content. Answers the new scroll
    /// position. Elements up to EndScrollView are placed in the content's coordinates.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect);
    static void EndScrollView();
};

/// The player's GUI pass (made on first use, owned by the player). It runs after rendering and keeps the
/// record of the last pass.
class GuiSystem final : public FrameSystem {
public:
    GuiSystem();
    ~GuiSystem() override;

    /// The current player's system, made on first use; null without a player.
    static GuiSystem* Get();
    /// The current player's system when it exists.
    static GuiSystem* Find();

    int Order() const override { return 200; }  // after the render system
    void OnRender() override;

    /// The elements of the last GUI pass (of this frame, once the render step ran), in drawing order.
    const std::vector<GuiElement>& elements() const { return m_elements; }
    /// The elements of one kind, in order.
    std::vector<const GuiElement*> Elements(GuiElementKind kind) const;
    /// One line per element, for logs and failing tests.
    std::string Describe() const;

    /// Queues typed characters for the text field holding the focus in the next GUI pass (the headless
    /// engine has no keyboard; a runner or a test types this way). Dropped when no field has the focus.
    void TypeText(std::string_view text);
    bool HasKeyboardFocus() const { return m_focus.drawer != nullptr; }

    // Internal: GuiDrawer registration and the GUI functions' state.
    void Add(GuiDrawer* drawer);
    void Remove(GuiDrawer* drawer);
    struct Pass;
    Pass* pass() const { return m_pass.get(); }

private:
    friend class GUI;
    struct Focus {
        GuiDrawer* drawer = nullptr;
        int control = -1;  // index among the drawer's text fields in its pass
    };
    void Record(GuiElement element);

    std::vector<GuiDrawer*> m_drawers;
    int m_walkDepth = 0;
    bool m_dirty = false;
    std::vector<GuiElement> m_elements;
    std::unique_ptr<Pass> m_pass;
    GUISkin m_skin;
    Focus m_focus;
    std::string m_typed;
    Vector2 m_pressAt;
    bool m_pressed = false;
};

}  // namespace engine
