// The brick game's own object pool: every object of the board is taken from it by name and handed back
// instead of being destroyed. Idle objects wait under an inactive holder (the pool object's first child), so
// taking one out and parenting it on the board wakes it with no activation calls.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class ObjectTemplate;
class Transform;
}  // namespace engine

namespace BattleBrick {

class BattleBrickCache : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickCache";
    using Template = std::shared_ptr<engine::ObjectTemplate>;

    /// The pool set up last by Init4Game; null once that pool is destroyed.
    static BattleBrickCache* Instance();

    /// Every template the game may ask for, each under its root object's name (editor-set).
    std::vector<Template> m_cacheTemplates;
    /// Idle objects per name, first out first.
    std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> m_cache;
    std::unordered_map<std::string, Template> m_templateDic;
    /// The holder of idle objects.
    engine::Ref<engine::Transform> m_cacheRoot;

    /// Takes the holder, becomes Instance and registers the templates. A name registered twice (two
    /// templates of one name, or a second Init4Game) throws the duplicate-key error.
    void Init4Game();
    /// An idle object of that name, made first when none waits. Throws "No this Prefab <name>" for a name
    /// no template was registered under. The caller parents and places it.
    engine::GameObject* Get(const std::string& name);
    /// Makes one more idle object of the name; throws as Get does.
    void LoadObject(const std::string& name);
    /// Takes the object back. One the pool never made ("BrickBall Cahe Error !") or one already idle is
    /// refused with an Error line and left where it is.
    void Cache(engine::GameObject* go);
    void DisposeAllObj() {}

    /// Idle objects of the name.
    int IdleCount(const std::string& name) const;

protected:
    void OnDestroy() override;

private:
    std::unordered_set<int32_t> m_idle;  // instance ids of the idle objects
};

}  // namespace BattleBrick
