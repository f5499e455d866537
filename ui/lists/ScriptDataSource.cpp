/*
 * Adapts a script table to the data-source interface by calling its functions with the table as
 * first argument.
 */
#include "ui/lists/ScriptDataSource.h"

#include <stdexcept>
#include <string>

#include "engine/ui/RectTransform.h"

namespace Vorlin {

engine::script::LuaRef ScriptDataSource::Function(const char* name) const {
    engine::script::LuaRef fn = m_table.Get(name);
    // Looked up on every call, so a function replaced in the table takes effect at once.
    if (!fn.IsFunction()) throw std::runtime_error(std::string("the data source has no function ") + name);
    return fn;
}

void ScriptDataSource::OnInitialized() {
    Function("OnInitialized").Call({m_table}, 0);
}

bool ScriptDataSource::SetupNode(engine::RectTransform* transform, int index) {
    const std::vector<engine::script::LuaRef> r = Function("SetupNode").Call({m_table, transform, index}, 1);
    // A script that returns nothing requests no remeasure.
    return !r.empty() && r[0].ToBool();
}

void ScriptDataSource::RemoveNode(engine::RectTransform* transform) {
    Function("RemoveNode").Call({m_table, transform}, 0);
}

}  // namespace Vorlin
