/*
 * Stores script type descriptions, looks them up by script name or C++ type, and uses them to read
 * and write fields of live objects and to create components. Add takes ownership of each
 * description and indexes it; Find, ByCpp and TypeOf read those indexes. SetField and GetField
 * pick a type with TypeOf, search it and its bases with FindField, then call the field's own
 * accessor. A file-wide pointer names the registry behind GameObject's component factory:
 * InstallComponentFactory sets it, and that registry's destructor clears it.
 */
#include "engine/script/TypeRegistry.h"

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::script {

namespace {
// Not owned. The factory is a plain function pointer without state, so CreateByName finds its
// registry here.
const TypeRegistry* g_factoryRegistry = nullptr;

std::unique_ptr<Component> CreateByName(std::string_view typeName) {
    return g_factoryRegistry ? g_factoryRegistry->CreateComponent(typeName) : nullptr;
}
}  // namespace

double Value::Number() const {
    // Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992.
    if (auto* i = As<int64_t>()) return double(*i);
    if (auto* d = As<double>()) return *d;
    return 0;
}

const Value* Value::Find(std::string_view key) const {
    // A linear scan, since Map is an ordered vector; with duplicate keys the first wins. The
    // result points into this value's own storage.
    if (auto* m = As<Map>())
        for (auto& e : *m)
            if (e.key == key) return &e.value;
    return nullptr;
}

const char* Value::KindName(Kind k) {
    switch (k) {
        case Kind::Nil:
            return "nil";
        case Kind::Bool:
            return "boolean";
        case Kind::Int:
            return "integer";
        case Kind::Float:
            return "number";
        case Kind::String:
            return "string";
        case Kind::Vector2:
            return "Vector2";
        case Kind::Vector3:
            return "Vector3";
        case Kind::Vector4:
            return "Vector4";
        case Kind::Quaternion:
            return "Quaternion";
        case Kind::Color:
            return "Color";
        case Kind::Rect:
            return "Rect";
        case Kind::Object:
            return "object";
        case Kind::Shared:
            return "asset";
        case Kind::List:
            return "list";
        case Kind::Map:
            return "map";
    }
    return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Starts at the most derived type, so its field hides a base field of the same name. Entries
    // of `statics` are not searched.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

bool TypeInfo::IsComponentType() const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->cppType == std::type_index(typeid(Component))) return true;
    return false;
}

bool TypeInfo::EnumValue(std::string_view valueName, int64_t& out) const {
    // `out` is written only on a match, so a caller's preset value survives a failed lookup.
    for (auto& [n, v] : enumValues)
        if (n == valueName) {
            out = v;
            return true;
        }
    return false;
}

std::string_view TypeInfo::ShortName() const {
    std::string_view n = name;
    size_t dot = n.rfind('.');
    // "Battle.UnitTeam" gives "UnitTeam". The view points into `name` and lives no longer than it.
    return dot == std::string_view::npos ? n : n.substr(dot + 1);
}

TypeRegistry::TypeRegistry() = default;

TypeRegistry::~TypeRegistry() {
    // Another registry may have been installed since; its factory must survive this one's
    // destruction.
    if (g_factoryRegistry == this) {
        g_factoryRegistry = nullptr;
        GameObject::SetComponentFactory(nullptr);
    }
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
    if (type->name.empty()) throw std::logic_error("script type without a name");
    if (m_byName.count(type->name)) throw std::logic_error("script type declared twice: " + type->name);
    // void marks a type with no C++ class, and many types may share it. All checks come before the
    // first change, so a throw leaves the registry as it was.
    if (type->cppType != std::type_index(typeid(void)) && m_byCpp.count(type->cppType))
        throw std::logic_error("C++ type declared twice (second name " + type->name + ")");
    // The tag must equal the index push_back will give, because ByTag and Mutable index m_types
    // with it.
    type->tag = int(m_types.size());
    // Taken before the move. The heap object keeps its address when m_types grows, so the raw
    // pointers in both maps stay valid.
    TypeInfo& t = *type;
    m_byName.emplace(t.name, &t);
    if (t.cppType != std::type_index(typeid(void))) m_byCpp.emplace(t.cppType, &t);
    m_types.push_back(std::move(type));
    return t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::ByCpp(std::type_index t) const {
    auto it = m_byCpp.find(t);
    return it == m_byCpp.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object* o) const {
    return o ? ByCpp(std::type_index(typeid(*o))) : nullptr;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view typeName) const {
    const TypeInfo* t = Find(typeName);
    if (!t || !t->createComponent) return nullptr;
    return t->createComponent();
}

const TypeRegistry* TypeRegistry::Current() {
    return g_factoryRegistry;
}

void TypeRegistry::InstallComponentFactory() {
    g_factoryRegistry = this;
    GameObject::SetComponentFactory(&CreateByName);
}

bool TypeRegistry::SetField(Object* obj, const TypeInfo* type, std::string_view field, const Value& v,
                            std::string& error) const {
    if (!obj) {
        error = "object destroyed";
        return false;
    }
    const TypeInfo* t = TypeOf(obj);
    // TypeOf matches the exact class only, so an unregistered subclass falls back to the caller's
    // type.
    if (!t) t = type;
    if (!t) {
        error = "type not registered";
        return false;
    }
    const FieldInfo* f = t->FindField(field);
    // A field without the template bit is reported as unknown: kScript alone is 2, and 2 & 1 is 0.
    if (!f || !(f->usage & kTemplate)) {
        error = "unknown field '" + std::string(field) + "' of " + t->name;
        return false;
    }
    if (!f->setValue || f->readOnly) {
        error = "field '" + std::string(field) + "' of " + t->name + " cannot be set from a template";
        return false;
    }
    // The declaring type converts the pointer, not `t`: an inherited field's setter expects its
    // owner's C++ class.
    void* self = f->owner->fromObject ? f->owner->fromObject(obj) : nullptr;
    if (!self) {
        error = "field '" + std::string(field) + "' of " + t->name + " has no object";
        return false;
    }
    std::string why;
    if (!f->setValue(self, v, *this, why)) {
        error = "field '" + std::string(field) + "' of " + t->name + ": " + why;
        return false;
    }
    return true;
}

bool TypeRegistry::GetField(const Object* obj, const TypeInfo* type, std::string_view field,
                            Value& out) const {
    if (!obj) return false;
    const TypeInfo* t = TypeOf(obj);
    if (!t) t = type;
    if (!t) return false;
    const FieldInfo* f = t->FindField(field);
    if (!f || !f->getValue || !f->owner->fromObject) return false;
    // fromObject takes a mutable pointer, but getValue receives the result as const.
    return f->getValue(f->owner->fromObject(const_cast<Object*>(obj)), out, *this);
}

}  // namespace engine::script
