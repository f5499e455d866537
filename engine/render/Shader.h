// Shaders by name, property ids, and the global shader values that command buffers publish.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Texture;

/// A shader of the player's shader catalogue. Content registers its shaders with Create; the engine's
/// own ("Standard", "Hidden/DepthNormals", "Hidden/Blit") are always there. Nothing is compiled: a
/// shader is its name, its pass count, its default render queue and whether the device runs it.
class Shader final : public Object {
public:
    /// The shader of that name, or null when the catalogue lacks it. Needs a running player.
    static Shader* Find(std::string_view name);
    /// Registers a shader; a name already registered answers the existing one unchanged.
    static Shader* Create(std::string name, int passCount = 1, int renderQueue = 2000);

    /// The same id for the same name, for the whole process ("_Color" -> an int).
    static int PropertyToID(std::string_view name);
    /// The name behind an id; empty for an unknown id.
    static std::string_view PropertyName(int id);

    // Global values, read by every shader (and recorded when a command buffer sets them).
    static void SetGlobalTexture(std::string_view name, RenderTargetId value);
    static void SetGlobalTexture(int nameId, RenderTargetId value);
    static RenderTargetId GetGlobalTexture(std::string_view name);
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(std::string_view name);

    int passCount() const { return m_passCount; }
    int renderQueue() const { return m_renderQueue; }
    /// Whether this device runs the shader; true unless marked otherwise (tests mark it).
    bool isSupported() const { return m_supported; }
    void SetSupported(bool s) { m_supported = s; }

    Shader(std::string name, int passCount, int renderQueue);

private:
    void DestroyNow() override;
    int m_passCount = 1;
    int m_renderQueue = 2000;
    bool m_supported = true;
};

}  // namespace engine
