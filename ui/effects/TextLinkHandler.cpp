/*
 * Turns a click on a rich text into an opened web page. Awake caches the label and canvas and
 * settles which camera the hit test uses; a click then looks up the link under the pointer, logs
 * its id and opens it only after the address check.
 */
#include "ui/effects/TextLinkHandler.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RichText.h"

namespace widgets {

void TextLinkHandler::Awake() {
    m_RichText = GetComponent<engine::RichText>();
    m_Canvas = GetComponentInParent<engine::Canvas>();
    const engine::Canvas* canvas = m_Canvas.Get();
    // An overlay canvas is tested without a camera, even if one was set. On other canvases a
    // camera set beforehand wins over the canvas's own.
    if (canvas && canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay)
        m_Camera = nullptr;
    else if (m_Camera.IsNull() && canvas)
        m_Camera = canvas->worldCamera();
}

void TextLinkHandler::OnPointerClick(engine::PointerEventData& e) {
    engine::RichText* label = m_RichText.Get();
    if (!label) return;
    const int index = label->FindIntersectingLink(e.position, m_Camera.Get());
    // A negative index means no link was hit; the upper bound keeps the access inside linkInfo.
    if (index < 0 || index >= static_cast<int>(label->textInfo().linkInfo.size())) return;
    const std::string id = label->textInfo().linkInfo[size_t(index)].GetLinkID();
    engine::Debug::Log("点击了链接: " + id);
    if (!engine::Application::IsWebAddress(id)) {
        engine::Debug::LogWarning("TextLinkHandler: link \"" + id +
                                  "\" is not an http or https address; not opened");
        return;
    }
    engine::Application::OpenURL(id);
}

}  // namespace widgets
