/*
 * Turns template JSON into a tree of nodes, and turns such a tree, or a live object, into new game
 * objects. Parsing checks component types and fields against the type registry and stops at the
 * first error. Building has two passes: the first creates objects and components under an inactive
 * root, the second fills in fields, once the objects that references may name exist. Only then
 * does the root get its own active flag. Copying a live object follows the same order, but reads
 * fields from the source components and redirects ids through a map instead of resolving paths.
 */
#include "engine/assets/ObjectTemplate.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/script/TypeRegistry.h"

namespace engine {

using script::FieldInfo;
using script::FieldKind;
using script::TypeInfo;
using script::TypeRegistry;
using script::Value;
using Json = nlohmann::ordered_json;

namespace {

// Bounds both recursions over JSON. A field value nested deeper becomes an empty Value without an
// error, while an object nested deeper makes the parse fail. The outermost level counts as 0, so
// depth 64 is still accepted and 65 is not.
constexpr int kMaxDepth = 64;

Value FromJson(const Json& j, int depth = 0) {
    if (depth > kMaxDepth) return Value();
    switch (j.type()) {
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(j.get<int64_t>());
        // The parser stores integers without a minus sign as unsigned, so a plain 5 comes through
        // here and a -5 through the case above; both end up as int64_t.
        case Json::value_t::number_unsigned:
            return Value(int64_t(j.get<uint64_t>()));
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            Value::List l;
            for (auto& e : j)
                l.push_back(FromJson(e, depth + 1));
            return Value(std::move(l));
        }
        case Json::value_t::object: {
            Value::Map m;
            for (auto& [k, v] : j.items())
                m.push_back({k, FromJson(v, depth + 1)});
            return Value(std::move(m));
        }
        default:
            return Value();
    }
}

// A reference is a map with a string "ref" and, at most, a "component" beside it. {"ref": "Body"}
// and {"ref": "Body", "component": "T"} qualify; {"ref": "Body", "x": 1} has a second key that is
// not "component", so it is treated as an ordinary record.
bool IsRef(const Value& v) {
    auto* m = v.As<Value::Map>();
    if (!m || m->empty() || m->size() > 2) return false;
    const Value* r = v.Find("ref");
    return r && r->As<std::string>() && (m->size() == 1 || v.Find("component"));
}

// A reference anywhere inside the value (records in lists name their objects too).
bool HoldsRef(const Value& v) {
    if (IsRef(v)) return true;
    if (auto* l = v.As<Value::List>())
        for (auto& e : *l)
            if (HoldsRef(e)) return true;
    if (auto* m = v.As<Value::Map>())
        for (auto& e : *m)
            if (HoldsRef(e.value)) return true;
    return false;
}

// The caller's buffer must have room for maxN floats. On failure, out may already hold the numbers
// before the bad element, so it is only meaningful when the result is true.
bool ReadVec(const Json& j, float* out, int minN, int maxN, int& n) {
    if (!j.is_array() || int(j.size()) < minN || int(j.size()) > maxN) return false;
    n = int(j.size());
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].is_number()) return false;
        out[i] = j[size_t(i)].get<float>();
    }
    return true;
}

// Checks a value against a field without a live object: a throwaway component takes the value, unless the
// value names objects or assets, which only exist at instantiation.
bool Probe(const TypeInfo* type, const std::string& field, const Value& v, const TypeRegistry& reg,
           std::string& why) {
    const FieldInfo* f = type->FindField(field);
    // CopyFields applies the same conditions, so what a template may set and what a copy carries
    // over stay in step. Change them together.
    if (!f || !(f->usage & script::kTemplate) || !f->setValue || f->readOnly) {
        why = f ? "cannot be set from a template" : "unknown field";
        return false;
    }
    // These fields take ids or loaded assets, which a parse cannot supply, so a wrong value here
    // shows up only as a logged error when an instance is built.
    if (f->kind == FieldKind::Object || f->kind == FieldKind::Shared) return true;
    if (f->kind == FieldKind::List) {
        // Lists of objects or assets are checked at instantiation.
        if (auto* l = v.As<Value::List>())
            for (auto& e : *l)
                if (HoldsRef(e) || e.As<std::string>()) return true;
    }
    if (HoldsRef(v)) return true;
    std::unique_ptr<Component> probe = type->createComponent();
    if (!probe) return true;
    std::string err;
    bool ok = reg.SetField(probe.get(), type, field, v, err);
    if (!ok) {
        // Drops everything up to the first ": ", because ParseNode puts its own key, object path,
        // type and field in front of the message.
        size_t colon = err.find(": ");
        why = colon == std::string::npos ? err : err.substr(colon + 2);
    }
    return ok;
}

}  // namespace

// The asset name is the last part of the key without its final extension:
// "Assets/Prefabs/Enemy1.prefab" gives "Enemy1", and "a.b.prefab" gives "a.b". Without a slash the
// whole key is used, and without a dot nothing is cut.
ObjectTemplate::ObjectTemplate(std::string key, TemplateNode root)
    : Asset(key,
            [&] {
                size_t slash = key.rfind('/');
                std::string n = slash == std::string::npos ? key : key.substr(slash + 1);
                size_t dot = n.rfind('.');
                return dot == std::string::npos ? n : n.substr(0, dot);
            }()),
      m_root(std::move(root)) {}

// jsonNode must point to an nlohmann::ordered_json, since it is cast back to that type without a
// check. On failure, error holds the first problem, prefixed with the key and the object's path,
// and out may be partly filled, so callers should discard it.
bool ObjectTemplate::ParseNode(const std::string& key, const void* jsonNode, const TypeRegistry& reg,
                               TemplateNode& out, std::string& error) {
    struct Walker {
        const std::string& key;
        const TypeRegistry& reg;
        std::string& error;
        bool Fail(const std::string& path, const std::string& what) {
            error = key + ": " + (path.empty() ? "" : path + ": ") + what;
            return false;
        }
        bool Node(const Json& j, TemplateNode& n, const std::string& parentPath, int depth) {
            if (depth > kMaxDepth) return Fail(parentPath, "objects nested too deep");
            if (!j.is_object()) return Fail(parentPath, "an object must be a JSON object");
            // The name is read before the other properties because the path in their messages is
            // built from it. Properties left out keep the node's defaults, and keys of an object
            // that are not looked up here are ignored, unlike unknown component fields, which fail
            // the parse.
            if (j.contains("name")) {
                if (!j["name"].is_string()) return Fail(parentPath, "'name' must be a string");
                n.name = j["name"].get<std::string>();
            }
            std::string path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
            if (j.contains("layer")) {
                // The range is tested on the 64-bit value before narrowing to int; otherwise
                // 4294967296 could pass as layer 0.
                if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 ||
                    j["layer"].get<int64_t>() > 31)
                    return Fail(path, "'layer' must be an integer in 0..31");
                n.layer = j["layer"].get<int>();
            }
            if (j.contains("tag")) {
                if (!j["tag"].is_string()) return Fail(path, "'tag' must be a string");
                n.tag = j["tag"].get<std::string>();
            }
            if (j.contains("active")) {
                if (!j["active"].is_boolean()) return Fail(path, "'active' must be a boolean");
                n.active = j["active"].get<bool>();
            }
            float f[4];
            int cnt = 0;
            if (j.contains("position")) {
                if (!ReadVec(j["position"], f, 3, 3, cnt)) return Fail(path, "'position' must be 3 numbers");
                n.position = {f[0], f[1], f[2]};
            }
            if (j.contains("rotation")) {
                if (!ReadVec(j["rotation"], f, 3, 4, cnt))
                    return Fail(path, "'rotation' must be 3 Euler angles or 4 quaternion numbers");
                // The number of elements selects the meaning: three are Euler angles, four are
                // quaternion parts in constructor order, normalized so that rounded numbers in the
                // file still give a unit rotation.
                n.rotation = cnt == 3 ? Quaternion::Euler(f[0], f[1], f[2])
                                      : Quaternion(f[0], f[1], f[2], f[3]).Normalized();
            }
            if (j.contains("scale")) {
                if (!ReadVec(j["scale"], f, 3, 3, cnt)) return Fail(path, "'scale' must be 3 numbers");
                n.scale = {f[0], f[1], f[2]};
            }
            if (j.contains("components")) {
                if (!j["components"].is_array()) return Fail(path, "'components' must be a list");
                for (auto& cj : j["components"]) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                        return Fail(path, "a component needs a \"type\"");
                    std::string typeName = cj["type"].get<std::string>();
                    const TypeInfo* t = reg.Find(typeName);
                    if (!t || !t->IsComponentType())
                        return Fail(path, "unknown component type '" + typeName + "'");
                    // Checked before the fields are looked at, because both Probe and the later
                    // build call createComponent without testing it.
                    if (!t->createComponent)
                        return Fail(path, "component type " + typeName + " cannot be created by name");
                    TemplateComponent c;
                    c.type = t;
                    for (auto& [fk, fv] : cj.items()) {
                        if (fk == "type") continue;
                        Value v = FromJson(fv);
                        std::string why;
                        // One field that does not fit rejects the whole template, so a typing
                        // mistake surfaces at load and not at each instantiation.
                        if (!Probe(t, fk, v, reg, why))
                            return Fail(path, typeName + ": field '" + fk + "': " + why);
                        c.fields.emplace_back(fk, std::move(v));
                    }
                    n.components.push_back(std::move(c));
                }
            }
            if (j.contains("children")) {
                if (!j["children"].is_array()) return Fail(path, "'children' must be a list");
                for (auto& ch : j["children"]) {
                    TemplateNode child;
                    if (!Node(ch, child, path, depth + 1)) return false;
                    n.children.push_back(std::move(child));
                }
            }
            return true;
        }
    };
    Walker w{key, reg, error};
    return w.Node(*static_cast<const Json*>(jsonNode), out, "", 0);
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(const std::string& key, const std::string& json,
                                                      const TypeRegistry& reg, std::string& error) {
    // With exceptions turned off, bad text gives a discarded value, which must be tested before
    // the tree is used.
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        error = key + ": not valid JSON";
        return nullptr;
    }
    TemplateNode root;
    if (!ParseNode(key, &j, reg, root, error)) return nullptr;
    return std::make_shared<ObjectTemplate>(key, std::move(root));
}

// On failure out is left as it was. A document that is just null succeeds and gives an empty
// Value, so the return value, not the content of out, tells whether parsing worked.
bool ParseJsonValue(const std::string& key, const std::string& json, Value& out, std::string& error) {
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        error = key + ": not valid JSON";
        return false;
    }
    out = FromJson(j);
    return true;
}

// ------------------------------------------------------------------------------------------ instantiation

namespace {

// One field assignment put off until the whole tree exists. It keeps its own copy of the value and
// a Ref instead of a plain pointer, so Finish can skip a component that is gone by then.
struct Pending {
    Ref<Component> component;
    std::string field;
    Value value;
};

// Builds one instance in two steps: Build creates the tree and queues the field values, then
// Finish resolves and sets them. It stores references to the registry and the key, so it must not
// outlive either.
struct Builder {
    const TypeRegistry& reg;
    const std::string& key;
    GameObject* root = nullptr;
    std::vector<Pending> deferred;

    GameObject* Build(const TemplateNode& n, Transform* parent, const std::string& name, bool isRoot) {
        GameObject* go = GameObject::Create(name, parent);
        if (!go) return nullptr;
        if (isRoot) {
            root = go;
            go->SetActive(false);  // nothing wakes before every field is set
        } else {
            // Children can take their final flag at once, since the inactive root above keeps them
            // from being active in the hierarchy. The root's flag is left to the callers, which
            // set it after Finish.
            go->SetActive(n.active);
        }
        go->SetLayer(n.layer);
        go->SetTag(n.tag);
        Transform* t = go->transform();
        t->SetLocalPosition(n.position);
        t->SetLocalRotation(n.rotation);
        t->SetLocalScale(n.scale);
        for (const TemplateComponent& tc : n.components) {
            Component* c = go->Attach(tc.type->createComponent());
            if (!c) continue;
            // Nothing is set yet, because a reference may name an object further on in the tree.
            // Entries queue up parent first, then children in order, and are applied in that
            // sequence.
            for (auto& [field, v] : tc.fields)
                deferred.push_back({Ref<Component>(c), field, v});
        }
        for (const TemplateNode& child : n.children)
            Build(child, t, child.name, false);
        return go;
    }

    // Replaces references at any depth with ids of the new instance and copies everything else
    // unchanged. Paths start at the instance's root, not at the object holding the field; "" and
    // "." mean the root itself. One reference that cannot be found fails the whole value, even
    // inside a long list.
    bool Resolve(const Value& in, Value& out, std::string& err) {
        if (IsRef(in)) {
            const std::string& path = *in.Find("ref")->As<std::string>();
            Transform* t = path.empty() || path == "." ? root->transform() : root->transform()->Find(path);
            if (!t) {
                err = "no object '" + path + "' in the template";
                return false;
            }
            if (const Value* cn = in.Find("component")) {
                const std::string* typeName = cn->As<std::string>();
                const TypeInfo* want = typeName ? reg.Find(*typeName) : nullptr;
                if (!want) {
                    err = "unknown component type in reference";
                    return false;
                }
                // The first component that is of the wanted type or derives from it wins, so with
                // several matches the attachment order decides.
                for (auto& c : t->gameObject()->components()) {
                    const TypeInfo* ct = reg.TypeOf(c.get());
                    if (ct && ct->IsA(want)) {
                        out = Value(c->Id());
                        return true;
                    }
                }
                err = "'" + path + "' has no " + *typeName;
                return false;
            }
            out = Value(t->gameObject()->Id());
            return true;
        }
        if (auto* l = in.As<Value::List>()) {
            Value::List r;
            for (auto& e : *l) {
                Value x;
                if (!Resolve(e, x, err)) return false;
                r.push_back(std::move(x));
            }
            out = Value(std::move(r));
            return true;
        }
        if (auto* m = in.As<Value::Map>()) {  // a record whose fields hold references
            Value::Map r;
            for (auto& e : *m) {
                Value x;
                if (!Resolve(e.value, x, err)) return false;
                r.push_back({e.key, std::move(x)});
            }
            out = Value(std::move(r));
            return true;
        }
        out = in;
        return true;
    }

    // A string given for an asset field (or a list of them) is a key, loaded now.
    Value LoadAssets(const FieldInfo* f, const Value& v, std::string& err) {
        auto one = [&](const Value& e) -> Value {
            const std::string* k = e.As<std::string>();
            AssetCatalogue* cat = AssetCatalogue::Current();
            // Without a catalogue the string is handed on as it is, and the field's setter decides
            // whether it accepts it.
            if (!k || !cat) return e;
            std::shared_ptr<Asset> a = cat->LoadNow(*k, err);
            if (!a) return Value();
            return cat->ToValue(a);
        };
        if (f->kind == FieldKind::Shared) return one(v);
        if (auto* l = v.As<Value::List>()) {
            Value::List r;
            for (auto& e : *l)
                r.push_back(e.As<std::string>() ? one(e) : e);
            // A key that failed to load leaves an empty element here, but it also fills err, and
            // Finish then leaves the entire field unset.
            return Value(std::move(r));
        }
        return v;
    }

    // Each field stands alone: a failure is logged with key, type and field, the component keeps
    // the value it was created with, and the remaining fields are still applied.
    void Finish() {
        for (Pending& p : deferred) {
            Component* c = p.component.Get();
            if (!c) continue;
            const TypeInfo* t = reg.TypeOf(c);
            const FieldInfo* f = t ? t->FindField(p.field) : nullptr;
            std::string err;
            Value v;
            if (!Resolve(p.value, v, err)) {
                Debug::LogError(key + ": " + (t ? t->name : "?") + ": field '" + p.field + "': " + err);
                continue;
            }
            // Assets come after references, because a list may mix both: by now its references are
            // ids, so only the strings left in it are taken as keys.
            if (f && (f->kind == FieldKind::Shared || f->kind == FieldKind::List)) {
                v = LoadAssets(f, v, err);
                if (!err.empty()) {
                    Debug::LogError(key + ": " + t->name + ": field '" + p.field + "': " + err);
                    continue;
                }
            }
            if (!reg.SetField(c, t, p.field, v, err)) Debug::LogError(key + ": " + err);
        }
        deferred.clear();
    }
};

const TypeRegistry* RegistryOrLog() {
    const TypeRegistry* reg = TypeRegistry::Current();
    if (!reg) Debug::LogError("Instantiate: no script type registry is installed");
    return reg;
}

}  // namespace

// Builds an unparented object under its plain node name, without the "(Clone)" suffix. With a null
// scene it stays in the scene where it was created.
GameObject* BuildFromNode(const TemplateNode& node, Scene* scene, const std::string& key) {
    const TypeRegistry* reg = RegistryOrLog();
    if (!reg) return nullptr;
    Builder b{*reg, key, nullptr, {}};
    GameObject* go = b.Build(node, nullptr, node.name, true);
    if (!go) return nullptr;
    // Moved while still inactive, so components first become active in their final scene.
    if (scene && go->scene() != scene) SceneManager::MoveGameObjectToScene(go, scene);
    b.Finish();
    go->SetActive(node.active);
    return go;
}

namespace {

// Where the caller puts a copy: set before references and copied fields are filled in, as the copy's own
// pose from then on.
struct Placement {
    Vector3 position;
    Quaternion rotation;
};

GameObject* FromTemplate(const ObjectTemplate& original, Transform* parent, const Placement* at) {
    const TypeRegistry* reg = RegistryOrLog();
    if (!reg) return nullptr;
    Builder b{*reg, original.key(), nullptr, {}};
    GameObject* go = b.Build(original.root(), parent, original.root().name + "(Clone)", true);
    if (!go) return nullptr;
    // Placed before Finish, so field setters already see the final pose, and a field that changes
    // the pose is not overwritten afterwards. It replaces the template root's position and
    // rotation but leaves its scale.
    if (at) go->transform()->SetPositionAndRotation(at->position, at->rotation);
    b.Finish();
    go->SetActive(original.root().active);
    return go;
}

}  // namespace

// Without a placement the root keeps the template's local pose, taken relative to the parent if
// there is one.
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
    return FromTemplate(original, parent, nullptr);
}

GameObject* Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    const Placement at{position, rotation};
    return FromTemplate(original, parent, &at);
}

namespace {

// Rewrites handles of objects inside the original subtree to their copies.
Value Remap(const Value& v, const std::unordered_map<uint64_t, ObjectId>& map) {
    if (auto* id = v.As<ObjectId>()) {
        auto it = map.find(id->Packed());
        // An id that is not in the map belongs to something outside the copied subtree and is
        // kept, so the copy goes on pointing at the same outside object. A reference from one
        // child to its sibling is in the map and becomes the sibling's copy.
        return it == map.end() ? v : Value(it->second);
    }
    if (auto* l = v.As<Value::List>()) {
        Value::List r;
        for (auto& e : *l)
            r.push_back(Remap(e, map));
        return Value(std::move(r));
    }
    if (auto* m = v.As<Value::Map>()) {
        Value::Map r;
        for (auto& e : *m)
            r.push_back({e.key, Remap(e.value, map)});
        return Value(std::move(r));
    }
    return v;
}

// Copies a live subtree in two steps: Copy creates the objects and records old and new ids, then
// CopyFields moves the values across. The plain pointers in pairs are meant for use within a
// single call.
struct Cloner {
    const TypeRegistry& reg;
    std::unordered_map<uint64_t, ObjectId> map;
    std::vector<std::pair<Component*, Component*>> pairs;  // original, copy

    GameObject* Copy(GameObject* src, Transform* parent, const std::string& name, bool isRoot) {
        GameObject* go = GameObject::Create(name, parent);
        if (!go) return nullptr;
        go->SetActive(isRoot ? false : src->activeSelf());
        go->SetLayer(src->layer());
        go->SetTag(src->tag());
        Transform* st = src->transform();
        Transform* t = go->transform();
        t->SetLocalPosition(st->localPosition());
        t->SetLocalRotation(st->localRotation());
        t->SetLocalScale(st->localScale());
        // The object, its transform and each copied component have separate ids, and a field may
        // hold one of them, so all three kinds are recorded.
        map[src->Id().Packed()] = go->Id();
        map[st->Id().Packed()] = t->Id();
        for (auto& c : src->components()) {
            // The new object already has a transform, set up above, so attaching a second is
            // avoided; components being destroyed are not carried over.
            if (c.get() == st || c->IsDestroying()) continue;
            const TypeInfo* type = reg.TypeOf(c.get());
            if (!type || !type->createComponent) {
                Debug::LogWarning("Instantiate: " + src->GetName() +
                                  " has a component that cannot be copied by name");
                // The component is missing from the copy and from the map, so copied fields that
                // referred to it keep the original's id.
                continue;
            }
            Component* copy = go->Attach(type->createComponent());
            map[c->Id().Packed()] = copy->Id();
            pairs.emplace_back(c.get(), copy);
        }
        for (Transform* child : st->children())
            Copy(child->gameObject(), t, child->gameObject()->GetName(), false);
        return go;
    }

    // Must run after the outermost Copy has returned; with the map half filled, a reference to a
    // later child would still lead to the original.
    void CopyFields() {
        for (auto& [src, dst] : pairs) {
            const TypeInfo* type = reg.TypeOf(src);
            // Each type lists just its own fields, so the walk goes up through the bases, and
            // fromObject gives the pointer that fits the level declaring the field.
            for (const TypeInfo* x = type; x; x = x->base)
                for (const FieldInfo& f : x->fields) {
                    if (!(f.usage & script::kTemplate) || !f.getValue || !f.setValue || f.readOnly) continue;
                    Value v;
                    // A field that cannot be read is passed over silently and keeps the new
                    // component's initial value; a failed write is logged.
                    if (!f.getValue(x->fromObject(src), v, reg)) continue;
                    std::string err;
                    if (!f.setValue(x->fromObject(dst), Remap(v, map), reg, err))
                        Debug::LogError("Instantiate: " + type->name + "." + f.name + ": " + err);
                }
        }
    }
};

// Copies the present state of the original, including values changed since it was created. The
// result is null when there is no original, no registry or no object could be created.
GameObject* FromObject(GameObject* original, Transform* parent, const Placement* at) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    const TypeRegistry* reg = RegistryOrLog();
    if (!reg) return nullptr;
    Cloner c{*reg, {}, {}};
    GameObject* go = c.Copy(original, parent, original->GetName() + "(Clone)", true);
    if (!go) return nullptr;
    if (at) go->transform()->SetPositionAndRotation(at->position, at->rotation);
    c.CopyFields();
    // The copy takes the original's own flag, not its state in the hierarchy: an enabled object
    // under an inactive parent gives an enabled copy.
    go->SetActive(original->activeSelf());
    return go;
}

}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent) {
    return FromObject(original, parent, nullptr);
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    const Placement at{position, rotation};
    return FromObject(original, parent, &at);
}

}  // namespace engine
