// A script table standing in for a list's or a grid's data source.
#pragma once

#include "engine/script/LuaRef.h"
#include "ui/lists/ScrollDataSource.h"

namespace Vorlin {

/// Calls the table's functions as methods (`ds:SetupNode(transform, index)`). A missing function is an
/// error of that call (std::runtime_error naming it); a script error comes through as ScriptError.
class ScriptDataSource final : public ScrollDataSource {
public:
    explicit ScriptDataSource(engine::script::LuaRef table) : m_table(std::move(table)) {}
    const engine::script::LuaRef& table() const { return m_table; }

    void OnInitialized() override;
    bool SetupNode(engine::RectTransform* transform, int index) override;
    void RemoveNode(engine::RectTransform* transform) override;

    /// The table behind a data source that is a script's, else an empty reference.
    static engine::script::LuaRef TableOf(const ScrollDataSource* source) {
        const auto* s = dynamic_cast<const ScriptDataSource*>(source);
        return s ? s->m_table : engine::script::LuaRef();
    }

private:
    engine::script::LuaRef Function(const char* name) const;
    engine::script::LuaRef m_table;
};

}  // namespace Vorlin
