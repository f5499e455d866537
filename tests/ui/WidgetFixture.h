// Shared by the ui layer's suites: the UI fixture with every script type of the client registered (so
// templates copy by type name) and a script state.
#pragma once

#include <memory>
#include <string>

#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/UiFixture.h"
#include "framework/FrameworkTypes.h"
#include "ui/WidgetTypes.h"

namespace uitest {

struct WidgetFixture : UiFixture {
    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;

    WidgetFixture() {
        Vorlin::RegisterFrameworkTypes(reg);
        widgets::RegisterWidgetTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<engine::script::ScriptState>(reg);
    }
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }
};

}  // namespace uitest
