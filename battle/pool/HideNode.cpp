/*
 * Switches a list of objects on or off together, pruning dead references on enable and skipping
 * those that die later.
 */
#include "battle/pool/HideNode.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Battle {

void HideNode::OnEnable() {
    std::erase_if(hideNodes, [](const engine::Ref<engine::GameObject>& g) { return g.IsNull(); });
}

void HideNode::SetShown(bool shown) {
    for (const auto& ref : hideNodes)
        if (engine::GameObject* g = ref.Get()) g->SetActive(shown);
}

}  // namespace Battle
