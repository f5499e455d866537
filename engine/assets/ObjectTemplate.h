// Object templates: a stored tree of game objects with their components and field values, read from JSON
// and instantiated into the scene.
//
//   {"name": "Enemy1", "layer": 8, "tag": "Enemy", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Battle.Unit", "hp": 10, "home": [1, 0, 2], "target": {"ref": "Gun"}}],
//    "children": [{"name": "Gun", ...}]}
//
// "rotation" is Euler degrees (3 numbers) or a quaternion (4). Field values follow the field's kind: numbers,
// strings, booleans, enumeration names or integers, vectors and colours as arrays, records as objects, lists
// as arrays, references to objects of the same template as {"ref": "Child/Path"} (optionally with
// "component": "Type"), and assets by key.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/script/Value.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
namespace script {
class TypeInfo;
class TypeRegistry;
}  // namespace script

struct TemplateComponent {
    const script::TypeInfo* type = nullptr;
    std::vector<std::pair<std::string, script::Value>> fields;  ///< in the order written
};

struct TemplateNode {
    std::string name = "GameObject";
    int layer = 0;
    std::string tag = "Untagged";
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class ObjectTemplate final : public Asset {
public:
    ObjectTemplate(std::string key, TemplateNode root);
    const TemplateNode& root() const { return m_root; }

    /// Reads a template. Component types and fields are checked against the registry, so a template that
    /// loads instantiates without surprises; on failure returns null and `error` names the key, the object,
    /// the component and the field.
    static std::shared_ptr<ObjectTemplate> Parse(const std::string& key, const std::string& json,
                                                 const script::TypeRegistry& reg, std::string& error);
    /// One object node from parsed JSON text (scenes use it for their roots).
    static bool ParseNode(const std::string& key, const void* jsonNode, const script::TypeRegistry& reg,
                          TemplateNode& out, std::string& error);

private:
    TemplateNode m_root;
};

/// Reads a data file (JSON) into a neutral value, as templates read field values: numbers, strings,
/// booleans, lists and maps in the order written. False with `error` naming `key` when it is not JSON.
bool ParseJsonValue(const std::string& key, const std::string& json, script::Value& out, std::string& error);

/// A copy of the template named "<name>(Clone)", under `parent` (or at the root of the active scene). Fields
/// are set before any Awake; the copy wakes parent first once it is complete.
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
/// A copy of a live object and its subtree, named "<name>(Clone)": components are created by their
/// registered names and every template field is copied; references inside the subtree point at the copies.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

/// Builds a template node as it is named (scene loading) into `scene` (or the active scene), activating it
/// when done. `key` is for error lines.
GameObject* BuildFromNode(const TemplateNode& node, Scene* scene, const std::string& key);

}  // namespace engine
