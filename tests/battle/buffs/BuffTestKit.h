// What the buff suites share: requests in one line and the floating-number set-up (a camera, a UI parent and
// number templates with a rich-text label).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace battletest {

class BuffTest : public BattleFixture {
protected:
    static std::shared_ptr<BuffArgs> Req(BuffType type, float duration, float value = 0, float value1 = 0,
                                         float updateInterval = 0) {
        auto a = std::make_shared<BuffArgs>();
        a->type = type;
        a->duration = duration;
        a->value = value;
        a->value1 = value1;
        a->updateInterval = updateInterval;
        return a;
    }

    /// Floating numbers that arrive: a main camera, the agent's UI parent, the pool with number templates,
    /// a battle mode that shows them.
    void ShowNumbers() {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 10, -10});
        engine::GameObject* ui = engine::GameObject::Create("UIPool");
        agent->uiPool = ui->AddComponent<engine::RectTransform>();
        Pool();
        const std::string label = R"({"name": "%", "children": [{"name": "text", "components": [
            {"type": "RectTransform"}, {"type": "RichText"}]}]})";
        std::map<std::string, std::string> files;
        for (const char* name : {"bloodnum", "healthnum", "burnnum"}) {
            std::string json = label;
            json.replace(json.find('%'), 1, name);
            files[std::string(name) + ".prefab"] = json;
        }
        Assets(files, 0);
        for (const char* name : {"bloodnum", "healthnum", "burnnum"})
            EzPool::Spawn(name, true);  // the pools exist, so numbers arrive inside the call
        SetMode(BattleMode::Challenge);
        agent->showDamage = true;
    }

    /// The texts of the shown numbers of a kind, in spawn order (live or returned).
    std::vector<std::string> Numbers(const std::string& name) const {
        std::vector<std::string> out;
        engine::Transform* parent = agent->uiPool ? agent->uiPool->transform() : nullptr;
        if (!parent) return out;
        for (engine::Transform* c : parent->children()) {
            if (c->gameObject()->GetName().rfind(name, 0) != 0 || !c->gameObject()->activeSelf()) continue;
            if (auto* t = c->gameObject()->GetComponentInChildren<engine::RichText>(true))
                out.push_back(t->text());
        }
        return out;
    }
};

}  // namespace battletest
