// What the editor windows share: wiring their widgets and making one row per record from a row template.
// Included by the windows' sources only.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "world/editor/EditorInput.h"

namespace world::editor {

/// A secondary window registers as its kind's `UI` when none is registered, and then hides until opened.
template <class Window>
void RegisterHidden(engine::Ref<Window>& ui, Window* self) {
    if (!ui.IsNull()) return;
    ui = self;
    self->gameObject()->SetActive(false);
}

/// Calls `fn` on each click while `owner` lives.
template <class Owner>
void OnClick(const engine::Ref<engine::Button>& button, Owner* owner, void (Owner::*fn)()) {
    engine::Button* b = button.Get();
    if (!b) {
        engine::Debug::LogWarning(owner->GetName() + ": a button of the editor is not wired");
        return;
    }
    b->onClick.Add([self = engine::Ref<Owner>(owner), fn] {
        if (Owner* o = self.Get()) (o->*fn)();
    });
}

/// Calls `fn` with the text each time editing of the field ends while `owner` lives.
template <class Owner>
void OnEndEdit(const engine::Ref<engine::InputField>& field, Owner* owner,
               void (Owner::*fn)(const std::string&)) {
    engine::InputField* f = field.Get();
    if (!f) {
        engine::Debug::LogWarning(owner->GetName() + ": an input field of the editor is not wired");
        return;
    }
    f->onEndEdit.Add([self = engine::Ref<Owner>(owner), fn](const std::string& text) {
        if (Owner* o = self.Get()) (o->*fn)(text);
    });
}

inline void Show(const engine::Ref<engine::InputField>& field, const std::string& text) {
    if (engine::InputField* f = field.Get()) f->SetTextWithoutNotify(text);
}
inline void Show(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

/// Stores the typed whole number in `target`; text that is no whole number changes nothing and the field
/// shows the record again.
template <class T>
bool TakeWholeNumber(const std::string& text, const engine::Ref<engine::InputField>& field, T& target) {
    if (const std::optional<int> v = ParseWholeNumber(text)) {
        target = static_cast<T>(*v);
        return true;
    }
    Show(field, NumberText(target));
    return false;
}

/// As TakeWholeNumber for a record's number, also refused when another record of the list has it (the
/// rows are keyed by it).
template <class Record>
bool TakeUniqueNumber(const std::string& text, const engine::Ref<engine::InputField>& field,
                      const std::vector<std::shared_ptr<Record>>& records,
                      const std::shared_ptr<Record>& self, int Record::*number) {
    const std::optional<int> v = ParseWholeNumber(text);
    const bool taken =
        v && std::any_of(records.begin(), records.end(), [&](const std::shared_ptr<Record>& r) {
            return r && r != self && (*r).*number == *v;
        });
    if (v && !taken) {
        (*self).*number = *v;
        return true;
    }
    Show(field, NumberText((*self).*number));
    return false;
}

/// A window's rows by record number. Rows are tied to their records, so two records with one number
/// (after a paste) both show, and each row's delete removes its own record.
template <class Row>
using Rows = std::multimap<int, engine::Ref<Row>>;

/// The list refresh: destroys every row, then for each record a copy of the row template under the
/// template's parent, at scale 1, initialised, activated and entered under the record's number; the
/// template is hidden last.
template <class Row, class Record, class Init>
void RefreshRows(const engine::Ref<engine::GameObject>& rowTemplate, Rows<Row>& rows,
                 const std::vector<std::shared_ptr<Record>>& records, int (*number)(const Record&),
                 Init init) {
    for (auto& [key, ref] : rows)
        if (Row* r = ref.Get()) engine::Object::Destroy(r->gameObject());
    rows.clear();
    engine::GameObject* tpl = rowTemplate.Get();
    if (!tpl) {
        engine::Debug::LogError("MapEditor: a window has no row template");
        return;
    }
    for (const std::shared_ptr<Record>& record : std::vector<std::shared_ptr<Record>>(records)) {
        if (!record) continue;
        engine::GameObject* copy = engine::Instantiate(tpl, tpl->transform()->parent());
        Row* row = copy ? copy->GetComponent<Row>() : nullptr;
        if (!row) {
            engine::Debug::LogError("MapEditor: the row template " + tpl->GetName() +
                                    " has no row component");
            if (copy) engine::Object::Destroy(copy);
            return;
        }
        copy->transform()->SetLocalScale({1, 1, 1});
        init(*row, record);
        copy->SetActive(true);
        rows.emplace(number(*record), engine::Ref<Row>(row));
    }
    tpl->SetActive(false);
}

/// Destroys the row of `record` and drops it from the map.
template <class Row, class Record>
void DropRow(Rows<Row>& rows, const std::shared_ptr<Record>& record, std::shared_ptr<Record> Row::*recordOf) {
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        Row* r = it->second.Get();
        if (r && r->*recordOf == record) {
            engine::Object::Destroy(r->gameObject());
            rows.erase(it);
            return;
        }
    }
}

}  // namespace world::editor
