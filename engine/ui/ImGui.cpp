/*
 * Runs the drawers' GUI hooks once per frame and records the elements they ask for. OnRender
 * gathers mouse, wheel and typed text into a Pass, calls the live drawers in turn and then deletes
 * the Pass, so the GUI functions work only in between. An element is placed by the innermost open
 * frame, cut to its clip, offered the input and recorded. Clicks, wheel steps and typing are used
 * up by the first element that takes them, so call order decides who gets them. Press position and
 * focus live in GuiSystem because they must outlast a frame.
 */
#include "engine/ui/ImGui.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
// A pass that records more than this is runaway code (a loop drawing without end); the rest is dropped.
constexpr size_t kMaxElementsPerPass = 100000;

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    // Separate or merely touching rectangles give a zero size instead of a negative one: x ranges
    // 0..10 and 20..30 would otherwise yield a width of -10.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return Rect::MinMax(x0, y0, x1, y1);
}

bool Hits(const Rect& visible, Vector2 p) {
    return visible.width > 0 && visible.height > 0 && visible.Contains(p);
}

// Drops the last UTF-8 character (a lead byte and its continuation bytes).
void PopCharacter(std::string& s) {
    // For a two-byte character C3 A9, A9 masks to 80 and the loop goes on; C3 masks to C0, so it
    // is removed and the loop stops.
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

const char* KindName(GuiElementKind k) {
    switch (k) {
        case GuiElementKind::Label:
            return "Label";
        case GuiElementKind::Button:
            return "Button";
        case GuiElementKind::TextField:
            return "TextField";
        case GuiElementKind::ToolbarButton:
            return "ToolbarButton";
        case GuiElementKind::Group:
            return "Group";
        case GuiElementKind::ScrollView:
            return "ScrollView";
    }
    return "?";
}
}  // namespace

// What the GUI functions need while one drawer draws: the open groups, the colour and this frame's mouse.
struct GuiSystem::Pass {
    struct Frame {
        Vector2 offset;  // screen position of the frame's (0, 0)
        Rect clip;       // screen area its elements may show in
        bool scroll = false;
    };
    // The first frame is the whole screen and stays for the entire hook; Place and Visible rely on
    // at least one entry.
    std::vector<Frame> frames;
    Color color = Color::white();
    GuiDrawer* drawer = nullptr;
    Ref<Behaviour> owner;
    int textFields = 0;  // text fields the drawer made so far in this pass
    Vector2 mouse;       // GUI coordinates
    bool mouseDown = false;
    bool mouseUp = false;
    // The used and claimed flags are shared by all drawers of the pass, so an earlier drawer can
    // take input away from a later one.
    bool clickUsed = false;
    bool wheelUsed = false;
    bool focusClaimed = false;
    bool backspace = false;
    float wheel = 0;
    std::string typed;

    Rect Place(const Rect& r) const {
        const Frame& f = frames.back();
        return {r.x + f.offset.x, r.y + f.offset.y, r.width, r.height};
    }
    Rect Visible(const Rect& placed) const { return Intersect(placed, frames.back().clip); }
};

// ---- GuiDrawer ----

GuiDrawer::GuiDrawer() {
    if (GuiSystem* s = GuiSystem::Get()) s->Add(this);
}

GuiDrawer::~GuiDrawer() {
    // Uses Find, so that destroying a drawer never creates a system.
    if (GuiSystem* s = GuiSystem::Find()) s->Remove(this);
}

// ---- GuiSystem ----

GuiSystem::GuiSystem() = default;
GuiSystem::~GuiSystem() = default;

GuiSystem* GuiSystem::Get() {
    return Player::CurrentSystem<GuiSystem>(true);
}

GuiSystem* GuiSystem::Find() {
    return Player::CurrentSystem<GuiSystem>(false);
}

void GuiSystem::Add(GuiDrawer* drawer) {
    if (drawer && std::find(m_drawers.begin(), m_drawers.end(), drawer) == m_drawers.end())
        m_drawers.push_back(drawer);
}

void GuiSystem::Remove(GuiDrawer* drawer) {
    auto it = std::find(m_drawers.begin(), m_drawers.end(), drawer);
    if (it == m_drawers.end()) return;
    // Dropped so that the focus does not keep pointing at a destroyed drawer.
    if (m_focus.drawer == drawer) m_focus = {};
    // A drawer may be removed during its own hook; with a null drawer, text fields made in the
    // rest of that hook count as unfocused.
    if (m_pass && m_pass->drawer == drawer) m_pass->drawer = nullptr;
    if (m_walkDepth > 0) {
        *it = nullptr;  // the walk goes by index; compacted when it ends
        m_dirty = true;
    } else {
        m_drawers.erase(it);
    }
}

void GuiSystem::TypeText(std::string_view text) {
    // Several calls before a pass add up to one text.
    m_typed.append(text);
}

void GuiSystem::Record(GuiElement e) {
    if (m_elements.size() >= kMaxElementsPerPass) {
        // True just once per pass: the marker element raises the size to one above the limit, so
        // later calls return without another warning.
        if (m_elements.size() == kMaxElementsPerPass) {
            Debug::LogWarning("GUI record full for this frame; further elements are dropped");
            m_elements.emplace_back();
            m_elements.back().text = "(record full)";
        }
        return;
    }
    if (m_pass) {
        e.color = m_pass->color;
        e.owner = m_pass->owner;
        // The screen frame is not counted: inside one group there are two frames, giving depth 1.
        e.depth = static_cast<int>(m_pass->frames.size()) - 1;
    }
    m_elements.push_back(std::move(e));
}

// The pointers lead into the live record, so they hold only until it changes; the next pass clears
// it.
std::vector<const GuiElement*> GuiSystem::Elements(GuiElementKind kind) const {
    std::vector<const GuiElement*> out;
    for (const GuiElement& e : m_elements)
        if (e.kind == kind) out.push_back(&e);
    return out;
}

std::string GuiSystem::Describe() const {
    std::ostringstream s;
    for (const GuiElement& e : m_elements) {
        char color[64];
        std::snprintf(color, sizeof color, "(%.3g,%.3g,%.3g,%.3g)", e.color.r, e.color.g, e.color.b,
                      e.color.a);
        s << std::string(static_cast<size_t>(std::max(0, e.depth)) * 2, ' ') << KindName(e.kind) << " ("
          << e.rect.x << ',' << e.rect.y << ' ' << e.rect.width << 'x' << e.rect.height << ") '" << e.text
          << "' color=" << color << " style=" << e.style.name << ':' << e.style.fontSize
          << (e.active ? " active" : "") << '\n';
    }
    return s.str();
}

void GuiSystem::OnRender() {
    m_elements.clear();
    const Vector3 mouse = Input::mousePosition();
    const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));

    Pass pass;
    // Input counts y from the bottom and the GUI from the top: on a screen 600 high, y 590 becomes
    // 10.
    pass.mouse = {mouse.x, screen.height - mouse.y};
    pass.mouseDown = Input::GetMouseButtonDown(0);
    pass.mouseUp = Input::GetMouseButtonUp(0);
    pass.wheel = Input::mouseScrollDelta().y;
    pass.backspace = Input::GetKeyDown(KeyCode::Backspace);
    pass.typed = std::move(m_typed);
    // A moved-from string has unspecified content, so it is emptied explicitly. Text queued by a
    // hook from here on waits for the next pass.
    m_typed.clear();
    if (pass.mouseDown) {
        // Kept across frames, since the release that completes a click may come much later.
        m_pressed = true;
        m_pressAt = pass.mouse;
    }
    // Must be in place before the first hook runs, because the GUI functions find the pass through
    // `m_pass`.
    m_pass = std::make_unique<Pass>(std::move(pass));
    Pass& p = *m_pass;

    ++m_walkDepth;
    // The count is fixed up front: a drawer made inside a hook is appended and first called in the
    // next pass. Going by index also survives the vector growing.
    const size_t n = m_drawers.size();
    for (size_t i = 0; i < n; ++i) {
        GuiDrawer* d = m_drawers[i];
        auto* b = dynamic_cast<Behaviour*>(d);
        // The cast also gives null for a slot emptied by Remove, so this test covers removed
        // drawers too.
        if (!b || b->IsDestroying() || !b->isActiveAndEnabled() || !b->HasStarted()) continue;
        // Starting again from the screen frame keeps a group left open by one drawer from shifting
        // or clipping the next.
        p.frames.assign(1, {{0, 0}, screen, false});
        p.drawer = d;
        p.owner = Ref<Behaviour>(b);
        p.textFields = 0;
        // One failing hook does not stop the drawers after it; what it recorded before throwing
        // stays in the record.
        try {
            d->OnGUI();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Exception in the GUI hook of ") + b->GetName() + ": " +
                                e.what());
        }
        if (p.frames.size() > 1) {
            Debug::LogError("GUI: " + b->GetName() + " left " + std::to_string(p.frames.size() - 1) +
                            " group(s) or scroll view(s) open");
        }
    }
    if (--m_walkDepth == 0 && m_dirty) {
        m_drawers.erase(std::remove(m_drawers.begin(), m_drawers.end(), nullptr), m_drawers.end());
        m_dirty = false;
    }
    // Decided only after all drawers have run, since a text field in the last one may still claim
    // the press.
    if (p.mouseDown && !p.focusClaimed) m_focus = {};
    // Cleared after the hooks, because TakeClick needs the press in the very frame of the release.
    if (p.mouseUp) m_pressed = false;
    m_pass.reset();
}

// ---- GUI ----

namespace {
GuiSystem::Pass* CurrentPass(const char* function) {
    GuiSystem* s = GuiSystem::Find();
    GuiSystem::Pass* p = s ? s->pass() : nullptr;
    if (!p || p->frames.empty()) {
        // One static for all GUI functions, so stray calls log at most one error per frame between
        // them, naming the first function called.
        static int loggedFrame = -1;
        if (loggedFrame != Time::frameCount()) {
            loggedFrame = Time::frameCount();
            Debug::LogError(std::string("GUI.") + function + " called outside a GUI pass; ignored");
        }
        return nullptr;
    }
    return p;
}

// Fills in what depends on the open frames and the arguments; Record adds colour, owner and depth.
GuiElement Element(GuiElementKind kind, const GuiSystem::Pass& p, const Rect& rect, std::string_view text,
                   const GUIStyle& style) {
    GuiElement e;
    e.kind = kind;
    e.rect = p.Place(rect);
    e.visible = p.Visible(e.rect);
    e.text = std::string(text);
    e.style = style;
    return e;
}

// A press that started and ended over `visible` this frame, not taken by an earlier element.
bool TakeClick(GuiSystem::Pass& p, const Rect& visible, bool pressed, Vector2 pressAt) {
    // Only the release has to happen in this frame; the press may be older. Both points are tested
    // against the element's current visible area: pressing at x 10 on a button 100 wide and
    // letting go at x 200 gives no click.
    if (!p.mouseUp || p.clickUsed || !pressed) return false;
    if (!Hits(visible, pressAt) || !Hits(visible, p.mouse)) return false;
    p.clickUsed = true;
    return true;
}
}  // namespace

Color GUI::color() {
    GuiSystem* s = GuiSystem::Find();
    return s && s->pass() ? s->pass()->color : Color::white();
}

void GUI::SetColor(Color c) {
    if (GuiSystem::Pass* p = CurrentPass("color")) p->color = c;
}

GUISkin& GUI::skin() {
    static GUISkin detached;  // without a player: a skin nobody draws with
    GuiSystem* s = GuiSystem::Get();
    // Returned by reference, so edits affect later elements that use the default styles.
    return s ? s->m_skin : detached;
}

void GUI::Label(const Rect& rect, std::string_view text) {
    Label(rect, text, skin().label);
}

void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
    if (GuiSystem::Pass* p = CurrentPass("Label"))
        GuiSystem::Find()->Record(Element(GuiElementKind::Label, *p, rect, text, style));
}

bool GUI::Button(const Rect& rect, std::string_view text) {
    return Button(rect, text, skin().button);
}

bool GUI::Button(const Rect& rect, std::string_view text, const GUIStyle& style) {
    GuiSystem::Pass* p = CurrentPass("Button");
    if (!p) return false;
    GuiSystem* s = GuiSystem::Find();
    GuiElement e = Element(GuiElementKind::Button, *p, rect, text, style);
    e.active = TakeClick(*p, e.visible, s->m_pressed, s->m_pressAt);
    // Saved first, because `e` is moved into the record before the return.
    const bool clicked = e.active;
    s->Record(std::move(e));
    return clicked;
}

std::string GUI::TextField(const Rect& rect, std::string_view text) {
    return TextField(rect, text, skin().textField);
}

std::string GUI::TextField(const Rect& rect, std::string_view text, const GUIStyle& style) {
    GuiSystem::Pass* p = CurrentPass("TextField");
    if (!p) return std::string(text);
    GuiSystem* s = GuiSystem::Find();
    GuiElement e = Element(GuiElementKind::TextField, *p, rect, text, style);
    // A field is known by its place in the drawer's calls, counted from 0. A panel must make its
    // fields in the same order each frame, or the focus moves to another field.
    const int control = p->textFields++;
    // The first field under the press wins; a later one overlapping it finds the focus already
    // claimed.
    if (p->mouseDown && !p->focusClaimed && Hits(e.visible, p->mouse)) {
        s->m_focus = {p->drawer, control};
        p->focusClaimed = true;
    }
    const bool focused = p->drawer && s->m_focus.drawer == p->drawer && s->m_focus.control == control;
    if (focused) {
        if (p->mouseDown && Hits(e.visible, p->mouse)) p->focusClaimed = true;
        // Backspace acts before the typed text is added: "abc" with Backspace and "d" in the same
        // frame becomes "abd". Both are used up here.
        if (p->backspace) {
            PopCharacter(e.text);
            p->backspace = false;
        }
        e.text += p->typed;
        p->typed.clear();
    }
    e.active = focused;
    std::string result = e.text;
    s->Record(std::move(e));
    return result;
}

int GUI::Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts) {
    return Toolbar(rect, selected, texts, skin().button);
}

int GUI::Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts,
                 const GUIStyle& style) {
    GuiSystem::Pass* p = CurrentPass("Toolbar");
    if (!p || texts.empty()) return selected;
    GuiSystem* s = GuiSystem::Find();
    // A width of 300 shared by three tabs puts them at offsets 0, 100 and 200. The empty list was
    // ruled out above, so there is no division by zero.
    const float w = rect.width / static_cast<float>(texts.size());
    // Held back until all tabs are tested: if tab 0 is selected and tab 2 is clicked, tab 0 must
    // not already be recorded as active.
    std::vector<GuiElement> tabs;
    tabs.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const Rect tab(rect.x + w * static_cast<float>(i), rect.y, w, rect.height);
        GuiElement e = Element(GuiElementKind::ToolbarButton, *p, tab, texts[i], style);
        if (TakeClick(*p, e.visible, s->m_pressed, s->m_pressAt)) selected = static_cast<int>(i);
        tabs.push_back(std::move(e));
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
        // A `selected` outside the list marks no tab and is returned as given unless a tab is
        // clicked.
        tabs[i].active = static_cast<int>(i) == selected;
        s->Record(std::move(tabs[i]));
    }
    return selected;
}

void GUI::BeginGroup(const Rect& rect) {
    GuiSystem::Pass* p = CurrentPass("BeginGroup");
    if (!p) return;
    GuiElement e = Element(GuiElementKind::Group, *p, rect, {}, {});
    // Built from the placed rectangle, so offsets and clips accumulate: a group at (10, 20) inside
    // one at (100, 50) starts at (110, 70) and shows only within both. The frame is pushed after
    // recording, so the group itself has the depth of its surroundings.
    const GuiSystem::Pass::Frame frame{{e.rect.x, e.rect.y}, e.visible, false};
    GuiSystem::Find()->Record(std::move(e));
    p->frames.push_back(frame);
}

void GUI::EndGroup() {
    GuiSystem::Pass* p = CurrentPass("EndGroup");
    if (!p) return;
    // The size test protects the screen frame, and the scroll flag stops EndGroup from closing a
    // scroll view.
    if (p->frames.size() < 2 || p->frames.back().scroll) {
        Debug::LogError("GUI.EndGroup: no group is open");
        return;
    }
    p->frames.pop_back();
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scroll, const Rect& viewRect) {
    GuiSystem::Pass* p = CurrentPass("BeginScrollView");
    if (!p) return scroll;
    GuiElement e = Element(GuiElementKind::ScrollView, *p, position, {}, skin().scrollView);
    // An outer view begins before the views inside it, so it takes the wheel first.
    if (p->wheel != 0 && !p->wheelUsed && Hits(e.visible, p->mouse)) {
        scroll.y -= p->wheel * kScrollStep;  // away from the user shows what lies above
        p->wheelUsed = true;
    }
    // Content 500 high in a view 200 high scrolls from 0 to 300; content smaller than the view is
    // held at 0.
    const float maxX = std::max(0.f, viewRect.width - position.width);
    const float maxY = std::max(0.f, viewRect.height - position.height);
    scroll.x = std::clamp(scroll.x, 0.f, maxX);
    scroll.y = std::clamp(scroll.y, 0.f, maxY);
    e.scroll = scroll;
    // Maps content coordinates to the screen: with the view at y 10, a scroll of 40 and a content
    // origin of 0, an element at y 50 lands at 20.
    const GuiSystem::Pass::Frame frame{
        {e.rect.x - scroll.x - viewRect.x, e.rect.y - scroll.y - viewRect.y}, e.visible, true};
    GuiSystem::Find()->Record(std::move(e));
    p->frames.push_back(frame);
    return scroll;
}

void GUI::EndScrollView() {
    GuiSystem::Pass* p = CurrentPass("EndScrollView");
    if (!p) return;
    // Mirrors EndGroup: only a frame opened by BeginScrollView may be closed here, and a mismatch
    // leaves the stack unchanged.
    if (p->frames.size() < 2 || !p->frames.back().scroll) {
        Debug::LogError("GUI.EndScrollView: no scroll view is open");
        return;
    }
    p->frames.pop_back();
}

}  // namespace engine
