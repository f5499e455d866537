// How render targets are described and named: sizes and formats, identifiers that name a texture, a
// temporary target by property name, or the camera's own target.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class RenderTexture;

enum class RenderTextureFormat : int32_t {
    ARGB32 = 0,  ///< 8 bits per channel
    Depth = 1,
    ARGBHalf = 2,
    RGB565 = 4,
    Default = 7,  ///< the camera target's format (ARGB32 here)
    RFloat = 14,
};

enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

/// What a render target is made of. Width and height in pixels.
struct RenderTargetDesc {
    int width = 0;
    int height = 0;
    int depthBufferBits = 0;  ///< 0, 16, 24 or 32
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    int msaaSamples = 1;

    constexpr bool operator==(const RenderTargetDesc&) const = default;
};

/// Names a target for command buffers and passes: the camera's target, a render texture, or a temporary
/// target known by a property id (Shader::PropertyToID).
struct RenderTargetId {
    enum class Kind : int32_t { None = 0, CameraTarget = 1, Texture = 2, Property = 3 };
    Kind kind = Kind::None;
    int nameId = 0;
    Ref<RenderTexture> texture;

    static RenderTargetId CameraTarget() { return {Kind::CameraTarget, 0, {}}; }
    static RenderTargetId FromTexture(RenderTexture* t);
    static RenderTargetId FromId(int nameId) { return {Kind::Property, nameId, {}}; }
    static RenderTargetId FromName(std::string_view name);
    bool IsNone() const { return kind == Kind::None; }
    bool operator==(const RenderTargetId& o) const {
        return kind == o.kind && nameId == o.nameId && texture == o.texture;
    }
};

/// A target named once and handed around by passes; the camera-target handle names the camera's own.
class RenderTargetHandle {
public:
    /// Names the handle by a property name ("_CameraDepthNormalsTexture").
    void Init(std::string_view name);
    int id() const { return m_id; }
    RenderTargetId Identifier() const {
        return m_id == kCameraTargetId ? RenderTargetId::CameraTarget() : RenderTargetId::FromId(m_id);
    }
    static RenderTargetHandle CameraTarget() {
        RenderTargetHandle h;
        h.m_id = kCameraTargetId;
        return h;
    }
    bool operator==(const RenderTargetHandle& o) const { return m_id == o.m_id; }

private:
    static constexpr int kCameraTargetId = -1;
    int m_id = 0;
};

}  // namespace engine
