// Script view of the Lua host.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/script/Bind.h"
#include "engine/script/ScriptState.h"
#include "framework/lua/LuaBehaviour.h"
#include "framework/lua/LuaLoader.h"
#include "framework/lua/LuaManager.h"
#include "framework/lua/LuaPakLoader.h"
#include "framework/lua/LuaRawLoader.h"
#include "framework/lua/LuaTypes.h"

// Bound components are records in templates: {"component": <object>, "type": "...", "name": "..."}.
template <>
struct engine::script::IsScriptValue<Vorlin::LuaBehaviour::ComponentBindField> : std::true_type {};

namespace Vorlin {

namespace {

using engine::script::LuaRef;
using engine::script::ScriptState;

// Scripts hold byte arrays as Lua strings.
std::optional<std::string> AsString(const LuaLoader::Bytes& bytes) {
    // The empty optional reaches the script as nil. A file with no bytes and a file that was not
    // found therefore look the same to it.
    if (bytes.empty()) return std::nullopt;
    // The range constructor copies by length and does not stop at a zero byte, so binary data
    // survives: the bytes 65, 0, 66 become a Lua string of length 3.
    return std::string(bytes.begin(), bytes.end());
}

// The environment is closed by its manager, never by a script: the script view holds no ownership, and
// a script only ever sees the environment it runs in.
std::shared_ptr<ScriptState> EnvView(const LuaManager& m) {
    // LuaEnv() is read on each access, so the view follows the manager's current pointer, and a
    // manager without an environment gives null.
    ScriptState* env = m.LuaEnv();
    if (!env) return nullptr;
    // This is the aliasing constructor with an empty owner: the result points at env but has no
    // control block, so dropping the last copy deletes nothing. It also keeps nothing alive, so
    // C++ code must not hold this pointer beyond the life of the manager's environment.
    return std::shared_ptr<ScriptState>(std::shared_ptr<void>(), env);
}

}  // namespace

// Fills the registry with the host types. LuaLoader is declared before the two loaders that name
// it as their base, while engine::Behaviour has to come from the engine's own registration.
void RegisterLuaTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Field = LuaBehaviour::ComponentBindField;

    Class<ScriptState>(reg, "LuaEnv");

    // The lambdas exist to turn the byte arrays into strings through AsString. Both searches take
    // the path by non-const reference, so a loader can write to it, while ReadFile takes it as
    // const. No constructor is bound here: scripts create one of the derived loaders below.
    Class<LuaLoader>(reg, "Vorlin.LuaLoader")
        .Method<&LuaLoader::AddSearchPath>()
        .Method<[](LuaLoader& l, std::string& filePath) { return AsString(l.SearchScript(filePath)); }>(
            "SearchScript")
        .Method<[](LuaLoader& l, std::string& filePath) { return AsString(l.SearchFile(filePath)); }>(
            "SearchFile")
        .Method<[](LuaLoader& l, const std::string& filePath) { return AsString(l.ReadFile(filePath)); }>(
            "ReadFile");
    Class<LuaRawLoader, LuaLoader>(reg, "Vorlin.LuaRawLoader")
        .Constructor<[] { return std::make_shared<LuaRawLoader>(); }>();
    Class<LuaPakLoader, LuaLoader>(reg, "Vorlin.LuaPakLoader")
        .Constructor<[] { return std::make_shared<LuaPakLoader>(); }>();

    // LuaEnv goes through EnvView instead of the raw getter, so that no ownership reaches the
    // script. SearchFile takes a const path here, unlike the loader's method of the same name.
    Class<LuaManager, engine::Behaviour>(reg, "Vorlin.LuaManager")
        .Field<&LuaManager::CollectInterval>()
        .Property<&EnvView>("LuaEnv", kScript | kDebug)
        .Field<&LuaManager::Ready>()
        .Property<&LuaManager::Require>(kScript)
        .Method<&LuaManager::Reset>()
        .Method<&LuaManager::AddLoader>()
        .Method<[](const LuaManager& m, const std::string& path) { return AsString(m.SearchFile(path)); }>(
            "SearchFile")
        .StaticProperty<&LuaManager::Instance>();

    // The cast picks one Initialize overload by its exact signature, and the default lets a script
    // leave out the second argument: Initialize(name) runs as Initialize(name, LuaRef()). The two
    // Collect entries differ by argument count: without one the result is returned as a table,
    // with a table the call returns nothing.
    Class<LuaBehaviour, engine::Behaviour>(reg, "Vorlin.LuaBehaviour")
        .Field<&LuaBehaviour::Script>()
        .Field<&LuaBehaviour::Args>()
        .Field<&LuaBehaviour::ComponentBindList>()
        .Property<&LuaBehaviour::IsActive>(kScript | kDebug)
        .Property<[](LuaBehaviour& b) { return b.ScriptInstance(); }>("ScriptInstance", kScript)
        .Method<static_cast<bool (LuaBehaviour::*)(const std::string&, const LuaRef&)>(
            &LuaBehaviour::Initialize)>(Defaults(LuaRef()))
        .Method<[](LuaBehaviour& b) { return LuaTable(b.Collect()); }>("Collect")
        .Method<[](LuaBehaviour& b, const LuaTable& view) { b.Collect(view); }>("Collect")
        .Method<&LuaBehaviour::RegisterCallback>()
        .Method<&LuaBehaviour::RemoveCallback>()
        .Method<&LuaBehaviour::RemoveAllCallback>();

    Class<Field>(reg, "Vorlin.LuaBehaviour.ComponentBindField")
        .Constructor<[] { return Field{}; }>()
        .Field<&Field::component>()
        .Field<&Field::type>()
        .Field<&Field::name>();
}

}  // namespace Vorlin
