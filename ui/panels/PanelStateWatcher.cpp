/*
 * Turns a pushed integer into a panel's visibility, input state and transition clips. Enter and
 * leave pushes raise events whose handlers call Enter and Leave, while show and hide pushes set
 * visibility directly. Both paths meet in SetVisible, which writes alpha and position from the
 * group and origin that Initialize took.
 */
#include "ui/panels/PanelStateWatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/EngineExtension.h"
#include "framework/lua/LuaBehaviour.h"
#include "ui/panels/PanelAnimator.h"

namespace Vorlin::MVVM::Watcher {

void PanelStateWatcher::OnValueChanged(int64_t state) {
    // Runs before the switch, so a first push of kEnter or kLeave already finds the watcher's own
    // handler in the event.
    if (canvasGroup_.IsNull()) Initialize();
    switch (static_cast<PanelState>(state)) {
        case PanelState::kEnter:
            OnEnter.Raise();
            break;
        case PanelState::kLeave:
            OnLeave.Raise();
            break;
        case PanelState::kShow:
            SetVisible(true);
            break;
        case PanelState::kHide:
            // Changes only alpha and position; interactability stays as the last enter or leave
            // set it.
            SetVisible(false);
            break;
        default:
            break;
    }
}

void PanelStateWatcher::Initialize() {
    // A group destroyed and re-added must not add the handlers twice, nor make a hidden panel's offset
    // place its origin: both belong to the very first push.
    if (!handlersAdded_) {
        handlersAdded_ = true;
        // Has to be read before SetVisible first moves the panel, since shown and hidden positions
        // are both computed from it.
        originPosition_ = transform()->localPosition();
        engine::Ref<PanelStateWatcher> self(this);
        OnEnter.Add([self] {
            if (PanelStateWatcher* w = self.Get()) w->Enter();
        });
        OnLeave.Add([self] {
            if (PanelStateWatcher* w = self.Get()) w->Leave();
        });
    }
    canvasGroup_ = EngineExtension::RequireComponent<engine::CanvasGroup>(gameObject());
    graphicRaycaster_ = EngineExtension::RequireComponent<engine::GraphicRaycaster>(gameObject());
}

void PanelStateWatcher::Enter() {
    transform()->SetAsLastSibling();
    if (auto* script = gameObject()->GetComponent<LuaBehaviour>()) script->SetEnabled(true);
    SetInteractable(true);
    SetVisible(true);
    PlayClip(true, nullptr);
}

void PanelStateWatcher::Leave() {
    if (auto* script = gameObject()->GetComponent<LuaBehaviour>()) script->SetEnabled(false);
    SetInteractable(false);
    // The clip may end after this watcher is destroyed; the reference then yields null and nothing
    // is hidden.
    engine::Ref<PanelStateWatcher> self(this);
    PlayClip(false, [self] {
        if (PanelStateWatcher* w = self.Get()) w->SetVisible(false);
    });
}

void PanelStateWatcher::SetInteractable(bool on) {
    if (engine::CanvasGroup* group = canvasGroup_.Get()) group->SetInteractable(on);
    if (engine::GraphicRaycaster* raycaster = graphicRaycaster_.Get()) raycaster->SetEnabled(on);
}

void PanelStateWatcher::SetVisible(bool visible) {
    if (engine::CanvasGroup* group = canvasGroup_.Get()) group->SetAlpha(visible ? 1.f : 0.f);
    if (visible) {
        transform()->SetLocalPosition(originPosition_);
        if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    } else {
        // Computed from the origin, not the current position, so repeated hides do not add up:
        // origin x 10 and offset x 5000 give 5010 each time.
        transform()->SetLocalPosition(originPosition_ + Offset);
    }
}

void PanelStateWatcher::PlayClip(bool enter, std::function<void()> completion) {
    auto* animator = gameObject()->GetComponent<PanelAnimator>();
    const engine::AnimationClip* clip =
        animator ? (enter ? &animator->EnterClip : &animator->LeaveClip) : nullptr;
    engine::ClipState* state = clip && PanelAnimator::IsSet(*clip) ? animator->Play(clip->name) : nullptr;
    // With no animator, no named clip or no playing state, no end action would come, so the
    // completion runs now. Otherwise a leaving panel would stay visible.
    if (!state || !state->isPlaying()) {
        if (completion) completion();
        return;
    }
    // Rewinds a state that an earlier play may have left part way through.
    state->SetTime(0);
    engine::Ref<engine::ClipState> played(state);
    state->SetEndAction([played, completion = std::move(completion)] {
        if (engine::ClipState* s = played.Get()) s->Stop();
        if (completion) completion();
    });
}

}  // namespace Vorlin::MVVM::Watcher
