// Opens the link the player taps in a rich text.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Camera;
class Canvas;
class RichText;
}  // namespace engine

namespace widgets {

/// On a click on its rich-text label, finds the <link="id"> under the pointer, writes "点击了链接: " and the
/// id to the console and opens the id with the platform's URL opener, but only when it is an http or https
/// address: links come from chat and server texts, and anything else (another scheme, a bare word) is
/// refused with a warning.
class TextLinkHandler : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::RichText> m_RichText;
    engine::Ref<engine::Canvas> m_Canvas;
    /// The camera the label is seen through; taken from the canvas at creation when unset (none for a
    /// screen-overlay canvas).
    engine::Ref<engine::Camera> m_Camera;

    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    void Awake() override;
};

}  // namespace widgets
