/*
 * Applies a pushed state by changing the sprite of the button's target graphic and showing or
 * hiding its object. The original sprite is remembered before the state is applied, so Normal can
 * restore what Gray replaced.
 */
#include "framework/mvvm/watcher/ButtonStateWatcher.h"

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/assets/SpriteFinder.h"

namespace Vorlin::MVVM::Watcher {

void ButtonStateWatcher::OnValueChanged(ButtonState state) {
    engine::Image* image = dynamic_cast<engine::Image*>(RequireTarget("ButtonStateWatcher").targetGraphic());
    if (!origSprite_ && image) origSprite_ = image->sprite();
    switch (state) {
        case ButtonState::Normal:
            if (image) image->SetSprite(origSprite_);
            break;
        case ButtonState::Gray:
            if (image) {
                SpriteFinder* finder = SpriteFinder::Instance();
                image->SetSprite(finder ? finder->Find(kGraySprite) : nullptr);
            }
            break;
        case ButtonState::Hidden:
            gameObject()->SetActive(false);
            // Returns early because the shared last step would show the object again.
            return;
    }
    gameObject()->SetActive(true);
}

}  // namespace Vorlin::MVVM::Watcher
