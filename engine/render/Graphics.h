// Immediate rendering calls (image effects, one-off command buffers), recorded into the current frame.
#pragma once

namespace engine {

class CommandBuffer;
class Material;
class RenderTexture;
class Texture;

class Graphics {
public:
    /// Copies source into destination (null: the target of the camera being rendered), through the
    /// material's pass when a material is given (pass -1: every pass).
    static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr,
                     int pass = -1);
    /// Runs the buffer's commands now.
    static void ExecuteCommandBuffer(const CommandBuffer& cmd);
};

}  // namespace engine
