/*
 * Strips a tag from a label's text and, while the tag was there, paints the visible characters in
 * gradient key colours that shift over time. OnEnable loads the gradient and records whether it is
 * usable, SetText switches the mode on or off, and Update advances the shift. Colours are written
 * straight into the label's mesh data, so a repaint comes after ForceMeshUpdate and has to be
 * repeated after each rebuild.
 */
#include "ui/effects/RainbowText.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RichText.h"
#include "ui/effects/GradientColorData.h"

namespace widgets {

// Looks the label up on demand, since SetText is public and can be called before OnEnable has
// cached it. Null when the object has no label.
engine::RichText* RainbowText::Label() {
    if (m_text.IsNull()) m_text = GetComponent<engine::RichText>();
    return m_text.Get();
}

void RainbowText::OnEnable() {
    m_text = GetComponent<engine::RichText>();
    // Cleared before loading, so a failed load on a later enable does not leave the flag of an
    // earlier success standing.
    m_gradientReady = false;
    if (auto data = GradientColorData::Load(kGradientAsset)) {
        if (data->gradient.colorKeys().empty()) {
            engine::Debug::LogError(std::string("RainbowText on ") + GetName() + ": the gradient \"" +
                                    kGradientAsset + "\" has no colour keys; the label keeps its colours");
        } else {
            gradient = data->gradient;
            m_moveSpeed = data->scrollSpeed;
            m_gradientReady = true;
        }
    }
    // Without the asset its loader already said why; the label keeps its own colours.
    if (!m_gradientReady) m_haveRainBow = false;
    if (engine::RichText* label = m_text.Get()) label->ForceMeshUpdate();
}

void RainbowText::SetText(const std::optional<std::string>& text) {
    engine::RichText* label = Label();
    if (!label) {
        engine::Debug::LogError("RainbowText on " + GetName() + " has no rich text label");
        return;
    }
    const bool wasRainbow = m_haveRainBow;
    if (!text || text->empty()) {
        m_haveRainBow = false;
        label->SetText("");
    } else if (text->find(kTag) != std::string::npos) {
        std::string shown = *text;
        const std::string tag = kTag;
        // The search resumes at `at` itself because the erase pulls the remaining text into that
        // position. For "<rainbow><rainbow>A" both erases happen at 0 and "A" is left.
        for (size_t at = shown.find(tag); at != std::string::npos; at = shown.find(tag, at))
            shown.erase(at, tag.size());
        // Without a usable gradient the tag is still removed from the text, but the mode stays off
        // and ApplyColors returns early.
        m_haveRainBow = m_gradientReady;
        label->SetText(std::move(shown));
        // ApplyColors reads the character and vertex data of the new text, so the mesh has to be
        // rebuilt before it runs.
        label->ForceMeshUpdate();
        ApplyColors();
        return;
    } else {
        m_haveRainBow = false;
        label->SetText(*text);
    }
    // The same text as while it was a rainbow: the label must still lose the rainbow colours.
    if (wasRainbow) label->SetVerticesDirty();
}

void RainbowText::Update() {
    if (!m_haveRainBow) return;
    // Collects fractions of a shift: at speed 5 and 0.1 s per frame each call adds 0.5, so every
    // second call shifts. One call makes at most one shift and carries the rest over.
    m_proess += engine::Time::deltaTime() * m_moveSpeed;
    if (m_proess < 1) return;
    m_proess -= 1;
    ++curIndex;
    if (engine::RichText* label = Label()) label->ForceMeshUpdate();
    ApplyColors();
}

void RainbowText::ApplyColors() {
    engine::RichText* label = Label();
    if (!label || !m_gradientReady) return;
    engine::RichTextInfo& info = label->textInfo();
    const auto& keys = gradient.colorKeys();
    const long long n = static_cast<long long>(keys.size());
    if (info.characterCount <= 0 || n == 0) return;
    for (int i = 0; i < info.characterCount && i < static_cast<int>(info.characterInfo.size()); ++i) {
        const engine::RichCharacterInfo& ch = info.characterInfo[size_t(i)];
        if (!ch.isVisible) continue;
        // Widened before the addition, so the sum cannot overflow an int. With 3 keys, character 4
        // and curIndex 1 give 5, which wraps to key 2.
        long long k = static_cast<long long>(i) + curIndex;
        if (k >= n) k %= n;
        if (k < 0) k = 0;  // a script set curIndex below 0
        const engine::Color32 c = engine::Color32::FromColor(gradient.Evaluate(keys[size_t(k)].time));
        // Characters of one text can belong to different meshes, chosen by material index; one
        // whose index has no mesh entry is skipped.
        if (ch.materialReferenceIndex < 0 ||
            ch.materialReferenceIndex >= static_cast<int>(info.meshInfo.size()))
            continue;
        auto& colors = info.meshInfo[size_t(ch.materialReferenceIndex)].colors32;
        // A character owns four consecutive vertices from vertexIndex. A negative sum becomes a
        // huge size_t and fails the same bound check.
        for (int v = 0; v < 4; ++v)
            if (size_t(ch.vertexIndex + v) < colors.size()) colors[size_t(ch.vertexIndex + v)] = c;
    }
    // So far only the arrays in meshInfo have changed; each mesh must receive its array and be
    // passed back to the label for the new colours to show.
    for (size_t m = 0; m < info.meshInfo.size(); ++m) {
        engine::Mesh* mesh = info.meshInfo[m].mesh.Get();
        if (!mesh) continue;
        mesh->SetColors32(info.meshInfo[m].colors32);
        label->UpdateGeometry(mesh, static_cast<int>(m));
    }
}

}  // namespace widgets
