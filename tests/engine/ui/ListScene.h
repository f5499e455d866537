// Shared by the list suites: a recycling list 200 x 300 px at (100, 100) on the fixture's canvas, with a
// content rectangle hanging from its top edge and an inactive 200 x 100 row template carrying a canvas group.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/UiFixture.h"

namespace uitest {

struct ListScene {
    engine::GameObject* list = nullptr;
    engine::RectTransform* content = nullptr;
    engine::GameObject* row = nullptr;  // the template

    /// Adds T (a RecyclingList) on the list object and points its parameters at the content and the row.
    template <class T>
    T* Make(UiFixture& ui, const char* name = "List") {
        T* adapter = ui.Widget<T>(name, {100, 100, 200, 300});
        list = adapter->gameObject();
        engine::GameObject* c = engine::GameObject::Create("Content", list->transform());
        content = c->AddComponent<engine::RectTransform>();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
        row = engine::GameObject::Create("Row", list->transform());
        auto* rt = row->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta({200, 100});
        row->AddComponent<engine::CanvasGroup>();
        row->SetActive(false);
        engine::ListParams& p = adapter->Params();
        p.content = content;
        p.itemPrefab = row;
        return adapter;
    }

    /// The content's top edge as the screen sees it.
    float ContentTop() const { return content->GetWorldCorners()[1].y; }
};

}  // namespace uitest
