/*
 * Draws the registered objects into a mask, blurs it and lays the outline over the camera image.
 * OnEnable makes the materials, the mask and the command buffer, and OnDisable gives them up
 * again. Adding or removing a highlighter only sets isDirty; OnRenderImage, once per image, drops
 * dead entries, has Record rebuild the buffer if needed, executes it and runs the blur and
 * composite blits. When a needed resource or a highlighter is lacking, the image is copied through
 * unchanged.
 */
#include "world/render/Highlight.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "world/render/Highlighter.h"

namespace world {

namespace {
constexpr engine::Color kMaskClear{0, 0, 0, 1};
}  // namespace

void Highlight::AddHighlighter(Highlighter* h) {
    if (h && std::none_of(highlighters.begin(), highlighters.end(),
                          [h](const engine::Ref<Highlighter>& r) { return r.Get() == h; }))
        highlighters.emplace_back(h);
    // Set even when h was null or already registered; that costs one extra recording and changes
    // nothing in the image.
    isDirty = true;
}

void Highlight::RemoveHighlighter(Highlighter* h) {
    // A reference to a destroyed highlighter also reads as null, so without the test of h a null
    // argument would match the first such entry and erase it.
    auto it = std::find_if(highlighters.begin(), highlighters.end(),
                           [h](const engine::Ref<Highlighter>& r) { return h && r.Get() == h; });
    if (it != highlighters.end()) highlighters.erase(it);
    isDirty = true;
}

int Highlight::Shift() const {
    // A negative shift is undefined and a large one empties the size; the pool takes sizes below 1 as 1.
    return std::clamp(downSample, 0, 16);
}

void Highlight::OnEnable() {
    engine::Shader* post = engine::Shader::Find(kPostEffectShader);
    // Tested before anything is created, so this early return leaves nothing to release.
    if (!post || !post->isSupported()) {
        engine::Debug::LogWarning(std::string("Highlight: shader ") + kPostEffectShader +
                                  " is missing or not supported on this device; the outline is off");
        SetEnabled(false);
        return;
    }
    outlineMat = engine::Material::Create(post, "OutlinePostEffect");
    if (engine::Shader* pre = engine::Shader::Find(kPrePassShader))
        outlinePrePassMat = engine::Material::Create(pre, "OutlinePrePass");
    // The mask's size is read once here: 1920 x 1080 with downSample 1 gives 960 x 540, kept until
    // the next OnEnable.
    renderTexture = engine::RenderTexture::GetTemporary(engine::Screen::width() >> Shift(),
                                                        engine::Screen::height() >> Shift(), 0);
    commandBuffer = std::make_shared<engine::CommandBuffer>(kBufferName);
    if (engine::RenderTexture* rt = renderTexture.Get()) {
        commandBuffer->SetRenderTarget(engine::RenderTargetId::FromTexture(rt));
        commandBuffer->ClearRenderTarget(true, true, kMaskClear);
    }
    // A new buffer holds no silhouettes yet, whatever the set did before.
    isDirty = true;
    if (engine::Material* m = outlinePrePassMat.Get()) m->SetColor("_OutlineCol", outLineColor);
    // A missing pre-pass shader ends up here too, since it leaves outlinePrePassMat null.
    if (outlineMat.IsNull() || outlinePrePassMat.IsNull() || renderTexture.IsNull()) {
        engine::Debug::LogWarning("Highlight: its materials or mask could not be made; the outline is off");
        // Only this step goes: the object is the camera.
        SetEnabled(false);
    }
}

void Highlight::OnDisable() {
    // Each resource is tested by itself, because OnEnable can stop with only some of them made.
    // The mask goes back to the pool, while the materials were created for this component and are
    // destroyed.
    if (engine::RenderTexture* rt = renderTexture.Get()) engine::RenderTexture::ReleaseTemporary(rt);
    renderTexture.Reset();
    if (engine::Material* m = outlineMat.Get()) engine::Object::DestroyImmediate(m);
    if (engine::Material* m = outlinePrePassMat.Get()) engine::Object::DestroyImmediate(m);
    outlineMat.Reset();
    outlinePrePassMat.Reset();
    commandBuffer.reset();
}

// Needs the buffer, the mask and the pre-pass material to exist; OnRenderImage checks them before
// it calls this.
void Highlight::Record() {
    // Without this the draws of the previous recording, including those of removed highlighters,
    // would stay in the buffer.
    commandBuffer->Clear();
    commandBuffer->SetRenderTarget(engine::RenderTargetId::FromTexture(renderTexture.Get()));
    commandBuffer->ClearRenderTarget(true, true, kMaskClear);
    for (const engine::Ref<Highlighter>& r : highlighters)
        if (Highlighter* h = r.Get()) h->FillRender(*commandBuffer, outlinePrePassMat.Get());
    isDirty = false;
}

void Highlight::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    // A destroyed highlighter leaves the set; its renderers went with it.
    const size_t before = highlighters.size();
    std::erase_if(highlighters, [](const engine::Ref<Highlighter>& r) { return r.IsNull(); });
    // The recorded buffer still holds the draws of an entry that was just erased, so a change in
    // size forces a new recording.
    if (highlighters.size() != before) isDirty = true;

    engine::Material* pre = outlinePrePassMat.Get();
    engine::Material* post = outlineMat.Get();
    engine::RenderTexture* mask = renderTexture.Get();
    if (highlighters.empty() || !pre || !post || !mask || !commandBuffer) {
        // The destination still has to receive the image when there is nothing to outline.
        engine::Graphics::Blit(source, destination);
        return;
    }
    if (isDirty) Record();
    // Set for each outlined image rather than in Record, so a new outLineColor needs no isDirty.
    pre->SetColor("_OutlineCol", outLineColor);
    engine::Graphics::ExecuteCommandBuffer(*commandBuffer);

    const int w = source ? source->width() : engine::Screen::width();
    const int h = source ? source->height() : engine::Screen::height();
    engine::RenderTexture* a = engine::RenderTexture::GetTemporary(w >> Shift(), h >> Shift(), 0);
    engine::RenderTexture* b = engine::RenderTexture::GetTemporary(w >> Shift(), h >> Shift(), 0);
    const engine::Vector4 vertical(0, samplerScale, 0, 0);
    const engine::Vector4 horizontal(samplerScale, 0, 0, 0);
    post->SetVector("_offsets", vertical);
    engine::Graphics::Blit(mask, a, post, 0);
    post->SetVector("_offsets", horizontal);
    engine::Graphics::Blit(a, b, post, 0);
    // One blur pair has already run, so iteration 2 makes three vertical and horizontal pairs, six
    // blits in all, and 0 or less leaves the one pair. Each round starts from b and ends in b.
    for (int i = 0; i < iteration; ++i) {
        post->SetVector("_offsets", vertical);
        engine::Graphics::Blit(b, a, post, 0);
        post->SetVector("_offsets", horizontal);
        engine::Graphics::Blit(a, b, post, 0);
    }
    post->SetTexture("_BlurTex", b);
    // The blurred mask is in b, which frees a to take the combined result. The next line then
    // binds a as "_BlurTex", so the composite reads the combination and not the plain blur.
    engine::Graphics::Blit(mask, a, post, 1);
    post->SetTexture("_BlurTex", a);
    post->SetFloat("_OutlineStrength", outLineStrength);
    engine::Graphics::Blit(source, destination, post, 2);
    // The composite reads a through "_BlurTex", so the targets go back to the pool only after that
    // blit.
    engine::RenderTexture::ReleaseTemporary(a);
    engine::RenderTexture::ReleaseTemporary(b);
}

}  // namespace world
