// Materials: a shader and named properties (floats, integers, colours, vectors, textures).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Shader;
class Texture;

/// A material of the player's render assets: made with Create, freed with Object::Destroy (a renderer's
/// own copy goes with its renderer). Properties are stored by id whether or not the shader reads them; an
/// unset property reads 0, (0, 0, 0, 0) or null. Setting a property of another kind replaces it.
class Material final : public Object {
public:
    /// A new material on the shader (null: "Standard"). Null without a running player.
    static Material* Create(Shader* shader, std::string name = {});
    /// A copy of another material: shader, render queue and every property. Null for a null source.
    static Material* Copy(const Material* source);

    Shader* shader() const;
    void SetShader(Shader* shader);
    /// Draw order; the shader's queue unless set. Up to 2500 counts as opaque.
    int renderQueue() const;
    void SetRenderQueue(int queue) { m_renderQueue = queue; }
    /// Passes of the shader (1 without one).
    int passCount() const;

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInt(std::string_view name, int v);
    void SetInt(int id, int v);
    int GetInt(std::string_view name) const;
    int GetInt(int id) const;
    void SetColor(std::string_view name, Color v);
    void SetColor(int id, Color v);
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    void SetVector(std::string_view name, Vector4 v);
    void SetVector(int id, Vector4 v);
    Vector4 GetVector(std::string_view name) const;
    Vector4 GetVector(int id) const;
    void SetTexture(std::string_view name, Texture* t);
    void SetTexture(int id, Texture* t);
    Texture* GetTexture(std::string_view name) const;
    Texture* GetTexture(int id) const;

    /// "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }

    /// Copies every property of the other material (this one's other properties stay).
    void CopyPropertiesFrom(const Material& other);
    /// Names of the set properties, in the order they were first set.
    std::vector<std::string> GetPropertyNames() const;

    Material(Shader* shader, std::string name);

private:
    enum class Kind : uint8_t { Float, Int, Color, Vector, Texture };
    struct Prop {
        int id = 0;
        Kind kind = Kind::Float;
        Vector4 v;  // a float in x; a colour as (r, g, b, a)
        int i = 0;
        Ref<Texture> texture;
    };
    const Prop* Find(int id, Kind kind) const;
    Prop& Put(int id, Kind kind);
    void DestroyNow() override;

    Ref<Shader> m_shader;
    int m_renderQueue = -1;  // -1: the shader's
    std::vector<Prop> m_props;
};

}  // namespace engine
