// A button shown normal, greyed out or hidden by a pushed state.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/Button.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace engine {
class Sprite;
}

namespace Vorlin::MVVM::Watcher {

/// Script-visible as Vorlin.MVVM.Watcher.ButtonState.
enum class ButtonState : int32_t { Normal = 1, Gray = 2, Hidden = 3 };

class ButtonStateWatcher : public ComponentWatcher<engine::Button>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ButtonStateWatcher";
    /// The sprite of a greyed-out button, from `Vorlin.SpriteFinder`.
    static constexpr const char* kGraySprite = "bt_org_gray";

    /// Normal: the template's sprite, shown. Gray: the grey sprite (none when the finder lacks it), shown.
    /// Hidden: the object is hidden, the sprite kept. Any other value shows the button unchanged. The
    /// button's image is its target graphic; without one only the visibility changes.
    void OnValueChanged(ButtonState state);

private:
    std::shared_ptr<engine::Sprite>
        origSprite_;  // the template's sprite, taken at the first push that has one
};

}  // namespace Vorlin::MVVM::Watcher
