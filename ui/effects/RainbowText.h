// Rich-text labels whose characters cycle through the colour keys of the shared gradient.
#pragma once

#include <optional>
#include <string>

#include "engine/anim/ColorGradient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class RichText;
}

namespace widgets {

/// Gives its own rich-text label rainbow colours while the text carries the tag "<rainbow>": character i
/// takes the colour of colour key (i + curIndex) of the gradient "GradientTextData", and curIndex grows
/// `m_moveSpeed` times per second. Text watchers write texts through SetText.
class RainbowText : public engine::Behaviour {
public:
    static constexpr const char* kTag = "<rainbow>";
    static constexpr const char* kGradientAsset = "GradientTextData";

    engine::Ref<engine::RichText> m_text;
    engine::ColorGradient gradient;
    float m_moveSpeed = 0;
    float m_proess = 0;  ///< progress toward the next shift
    int curIndex = 0;    ///< shifts so far
    bool m_haveRainBow = false;

    /// Shows the text. With the tag (every occurrence removed) the rainbow colours apply at once and cycle;
    /// without it, or empty or missing, the label's own colours apply and nothing cycles.
    void SetText(const std::optional<std::string>& text);
    /// Writes the colours of the current shift into the label's meshes.
    void ApplyColors();

protected:
    void OnEnable() override;
    void Update() override;

private:
    engine::RichText* Label();
    bool m_gradientReady = false;  // the asset loaded with colour keys
};

}  // namespace widgets
