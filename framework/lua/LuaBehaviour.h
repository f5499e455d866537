// The component that attaches a Lua script to a scene object and relays the object's lifecycle to it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/script/LuaRef.h"

namespace Vorlin {

/// Makes one script instance from the module `Script` (require yields a constructor, the constructor the
/// instance) and calls the instance's "Initialize" with a view table of the bound components plus
/// "gameObject", "transform" and "behaviour", and the argument table compiled from `Args`. Initialisation
/// runs at creation when LuaManager is Ready, else in the first frame in which it is; a component whose
/// object is deactivated (or which is disabled) before then stays uninitialised.
///
/// The script registers callbacks by name through the "behaviour" entry: "OnEnable", "OnDisable" and
/// "OnDestroy" are called at those moments; "Update", "LateUpdate" and "FixedUpdate" are in UpdateManager's
/// lists exactly while the component is active. A script error in a callback the engine calls is written
/// to the engine console as an exception; calls made by scripts pass errors on to them.
class LuaBehaviour : public engine::Behaviour {
public:
    /// One bound component as set in the editor.
    struct ComponentBindField {
        engine::Ref<engine::Component> component;
        std::string type;  ///< the type name chosen in the editor; not read at run time
        std::string name;  ///< the key under which the script sees the component
    };

    /// Module name of the script in the dotted form `require` takes; empty: the component does nothing by
    /// itself.
    std::string Script;
    /// A Lua expression giving the argument table ("{ id = 3 }"); may be empty.
    std::string Args;
    std::vector<ComponentBindField> ComponentBindList;

    /// Whether the component is enabled, as far as callback relaying is concerned.
    bool IsActive() const { return m_isActive; }

    /// The script instance; made first (without calling its "Initialize") when there is none and Script is
    /// set. Nil when there is none.
    engine::script::LuaRef ScriptInstance();

    /// Initialises with a module name and an argument value (nil when empty). False, with an Error line,
    /// when an instance of another module exists or the instance has no "Initialize" function. Script
    /// errors (require, the constructor, "Initialize") throw engine::script::ScriptError.
    bool Initialize(const std::string& script, const engine::script::LuaRef& args);

    /// A new view table in the current environment.
    engine::script::LuaRef Collect();
    /// Fills `view`: the bound components by name in list order (a later equal name wins), then
    /// "gameObject", "transform" and "behaviour", which overwrite bound names equal to them.
    void Collect(const engine::script::LuaRef& view);

    /// Stores `callback` under `name`, replacing the one stored before.
    void RegisterCallback(const std::string& name, std::function<void()> callback);
    void RemoveCallback(const std::string& name);
    void RemoveAllCallback();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Callback {
        std::function<void()> fn;
        engine::EventToken token = 0;  ///< subscription to UpdateManager while active (per-frame names)
    };

    void Initialize();
    void InitializeAtCreation();
    void CreateInstance(const std::string& script);
    engine::Routine WaitForReady();
    void Call(const char* name);
    void Subscribe(const std::string& name, Callback& cb);
    void Unsubscribe(const std::string& name, Callback& cb);
    std::string FullPath() const;

    std::string instanceScript;
    engine::script::LuaRef scriptInstance;
    std::map<std::string, Callback> callbackDict;
    bool m_isActive = false;
    bool m_waitForReady = false;  // set at creation, started by the first enable
};

}  // namespace Vorlin
