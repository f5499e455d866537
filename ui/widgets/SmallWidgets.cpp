/*
 * Gathers small independent components that act on their own object or on listed ones. The timed
 * ones give Invoke a method name that their CallByName also knows, so the two strings must stay
 * the same. The toggle and button components add listeners that hold a Ref to the component and
 * check it before use. The rest set activity, collider points or a position directly from their
 * fields and arguments.
 */
#include "ui/widgets/SmallWidgets.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VertexHelper.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"

namespace Vorlin {

engine::Component* ChildFinder::Find(std::string_view name) const {
    for (const auto& ref : Children)
        if (engine::Component* c = ref.Get(); c && c->GetName() == name) return c;
    return nullptr;
}

void DestroySelf::Awake() {
    // The delay is taken from ttl here, so changing ttl afterwards does not move the destruction.
    Invoke("Release", ttl);
}

void DestroySelf::Release() {
    engine::Object::Destroy(gameObject());
}

bool DestroySelf::CallByName(std::string_view method) {
    // Must match the name given to Invoke in Awake; other names return false and destroy nothing.
    if (method != "Release") return false;
    Release();
    return true;
}

void HideSelf::OnEnable() {
    Invoke("Hide", ttl);
}

void HideSelf::Hide() {
    gameObject()->SetActive(false);
}

bool HideSelf::CallByName(std::string_view method) {
    if (method != "Hide") return false;
    Hide();
    return true;
}

void CascadeActive::Active(bool active) {
    // Entries whose object is gone are skipped.
    for (const auto& ref : Objects)
        if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}

void BattleShipCellSlider::SetValue(int n) {
    const engine::Transform* t = transform();
    // With 5 cells and n = 3, cells 0 to 2 show their indicator and 3 and 4 hide it. An n of 0 or
    // less hides them all, one above the cell count shows them all. A cell without children is
    // skipped but still uses up its index.
    for (int i = 0; i < t->childCount(); ++i) {
        const engine::Transform* cell = t->GetChild(i);
        if (cell->childCount() > 0) cell->GetChild(0)->gameObject()->SetActive(i < n);
    }
}

void InvertedToggleEvent::Awake() {
    engine::Toggle* toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    toggle_ = toggle;
    listener_ = toggle->onValueChanged.Add([self = engine::Ref<InvertedToggleEvent>(this)](bool on) {
        if (InvertedToggleEvent* e = self.Get()) e->onValueChanged.Raise(!on);
    });
}

void InvertedToggleEvent::OnDestroy() {
    // The toggle may already be gone, or Awake may have found none; then there is nothing to
    // remove.
    if (engine::Toggle* toggle = toggle_.Get()) toggle->onValueChanged.Remove(listener_);
    listener_ = 0;
}

void NoDrawGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
}

void OpenUrl::Awake() {
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) return;
    // The button lives on this object: the listener goes with both.
    button->onClick.Add([self = engine::Ref<OpenUrl>(this)] {
        const OpenUrl* o = self.Get();
        if (o && !o->url.empty()) engine::Application::OpenURL(o->url);
    });
}

}  // namespace Vorlin

namespace Pelk {

void ChannelActive::Awake() {
    // The refresh runs only while the channel is empty; the comparison below uses whatever
    // AppStore holds afterwards.
    if (Vorlin::Package::PackageConfig::AppStore.empty())
        Vorlin::Package::PackageConfigBuilder::RefreshHashSalt();
    const std::string& channel = Vorlin::Package::PackageConfig::AppStore;
    // An empty list matches nothing, so it deactivates the object.
    gameObject()->SetActive(std::find(channels.begin(), channels.end(), channel) != channels.end());
}

}  // namespace Pelk

namespace widgets {

void EdgeAdjust::Adjust() {
    auto* edge = GetComponent<engine::EdgeCollider2D>();
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!edge || !rect) return;
    const engine::Rect r = rect->rect();
    // An edge collider is an open chain of segments: without the repeated first point the bottom
    // side would be missing.
    edge->SetPoints({{r.xMin(), r.yMin()},
                     {r.xMin(), r.yMax()},
                     {r.xMax(), r.yMax()},
                     {r.xMax(), r.yMin()},
                     {r.xMin(), r.yMin()}});
}

void LimitRect::Update() {
    engine::Vector3 p = transform()->localPosition();
    const engine::Vector3 before = p;
    // Below the minimum gives the minimum, above the maximum the maximum, in that order.
    p.x = std::min(std::max(p.x, x.x), x.y);
    // The local y is left free.
    p.z = std::min(std::max(p.z, z.x), z.y);
    // Written only when a limit took effect, so a position within the ranges leaves the transform
    // untouched.
    if (p != before) transform()->SetLocalPosition(p);
}

}  // namespace widgets
