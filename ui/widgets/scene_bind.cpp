// Script and template view of the touch drag, the metaball renderer, the edit arrow hint and the chat size
// filter.
#include <memory>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScriptValues.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"
#include "ui/WidgetTypes.h"
#include "ui/widgets/CampChatSizeFilter.h"
#include "ui/widgets/MetaballRenderer.h"
#include "ui/widgets/TouchDrag.h"
#include "ui/widgets/UIEditArrow.h"

namespace widgets {

// Covers three behaviours with default settings and script-side state, plus Bubble, a plain object
// that scripts create themselves. Flags narrow the view where a member should not come from a
// template.
void RegisterSceneWidgetTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Pelk::TouchDrag;

    // remainingDelta is running state but is exposed like the settings beside it, so a script may
    // change it between two frames of a drag.
    Class<TouchDrag, engine::Behaviour>(reg, TouchDrag::kTypeName)
        .Field<&TouchDrag::Use>()
        .Field<&TouchDrag::ScreenDepth>()
        .Field<&TouchDrag::Sensitivity>()
        .Field<&TouchDrag::Dampening>()
        .Field<&TouchDrag::remainingDelta>()
        .Field<&TouchDrag::Layer2>()
        .Field<&TouchDrag::Sensitivity2>()
        .Field<&TouchDrag::XRange>()
        .Field<&TouchDrag::YRange>()
        .Method<&TouchDrag::AddFinger>()
        .Method<&TouchDrag::RemoveFinger>()
        .Method<&TouchDrag::RemoveAllFingers>();

    // Bubble has no base class and is not a component, so it needs a constructor of its own. The
    // shared pointer lets script and C++ hold the same bubble, which lives until the last holder
    // lets go.
    Class<Bubble>(reg, "Bubble")
        .Constructor<[] { return std::make_shared<Bubble>(); }>()
        .Field<&Bubble::x>()
        .Field<&Bubble::y>()
        .Field<&Bubble::r>()
        .Field<&Bubble::vx>()
        .Field<&Bubble::vy>()
        .Field<&Bubble::cx>()
        .Field<&Bubble::cy>()
        .Field<&Bubble::dx>()
        .Field<&Bubble::dy>()
        .Field<&Bubble::id>()
        .Field<&Bubble::version>()
        .Field<&Bubble::t>()
        .Method<&Bubble::Init>()
        .Method<&Bubble::Move>();
    // cols and rows are read-only because the "field" getter uses them as its loop bounds. mesh is
    // read through its handle, and version belongs to the class, so it needs no renderer instance.
    Class<MetaballRenderer, engine::Behaviour>(reg, MetaballRenderer::kTypeName)
        .Field<&MetaballRenderer::sx>()
        .Field<&MetaballRenderer::sy>()
        .Field<&MetaballRenderer::width>()
        .Field<&MetaballRenderer::height>()
        .Field<&MetaballRenderer::rez>()
        // A new table of columns on each read, field[i + 1][j + 1] the point (i, j).
        .Property<[](const MetaballRenderer& m) {
            // The outer size is fixed up front and the columns start empty. cols must not be
            // negative, since the cast to size_t would turn it into a huge count.
            std::vector<std::vector<float>> columns(size_t(m.cols));
            // Rows are visited in rising order because push_back alone decides where a value
            // lands. With cols 3 and rows 2 this gives three columns of two values, and point (2,
            // 1) is field[3][2] for a script.
            for (int i = 0; i < m.cols; ++i)
                for (int j = 0; j < m.rows; ++j)
                    columns[size_t(i)].push_back(m.FieldAt(i, j));
            // The result is a copy: writing into it does not reach the renderer. A 3 by 2 grid
            // costs six FieldAt calls per read, so a script that walks the grid should read
            // "field" once and keep the table.
            return columns;
        }>("field", kScript | kDebug)
        .ReadOnlyField<&MetaballRenderer::cols>()
        .ReadOnlyField<&MetaballRenderer::rows>()
        .Property<[](const MetaballRenderer& m) { return m.mesh.Get(); }>("mesh", kScript | kDebug)
        .ReadOnlyField<&MetaballRenderer::bubbles>()
        .StaticProperty<[] { return MetaballRenderer::version; }>("version")
        .Method<&MetaballRenderer::SetBubbles>()
        .Method<&MetaballRenderer::AddExclude>()
        .Method<&MetaballRenderer::Init>();

    // Members marked kScript | kDebug are left out of templates; the others take the default
    // flags. WaitDo needs a lambda because calling it merely yields the routine, which has to be
    // given to StartRoutine to run.
    Class<UIEditArrow, engine::Behaviour>(reg, UIEditArrow::kTypeName)
        .Property<&UIEditArrow::m_camera>(kScript | kDebug)
        .Field<&UIEditArrow::localPoint1>(kScript | kDebug)
        .Field<&UIEditArrow::localPoint2>(kScript | kDebug)
        .Field<&UIEditArrow::screenPoint1>()
        .Field<&UIEditArrow::screenPoint2>()
        .Field<&UIEditArrow::UiTips>()
        .Field<&UIEditArrow::Obj_Tower>()
        .Field<&UIEditArrow::Obj_Hero>()
        .Field<&UIEditArrow::Anim_Tips>()
        .Field<&UIEditArrow::DoOnceSymbol>()
        .Field<&UIEditArrow::YOffSet>(kScript | kDebug)
        .Method<&UIEditArrow::SetArrow>()
        .Method<&UIEditArrow::SetArrowWithScreenPos>()
        .Method<&UIEditArrow::ShowTips>()
        .Method<&UIEditArrow::HideTips>()
        .Method<&UIEditArrow::LoopMoving>()
        // The stepwise routine runs on the arrow itself.
        .Method<[](UIEditArrow& a) { a.StartRoutine(a.WaitDo()); }>("WaitDo");

    using Vorlin::CampChatSizeFilter;
    // The two raw members are for templates and debugging, while scripts get the properties
    // instead. A script's change therefore passes through the setter, and a direct write to the
    // member would miss whatever the setter does.
    Class<CampChatSizeFilter, engine::UIBehaviour>(reg, CampChatSizeFilter::kTypeName)
        .Field<&CampChatSizeFilter::m_FixedSizeTransform>(kTemplate | kDebug)
        .Field<&CampChatSizeFilter::m_FlexibleRect>(kTemplate | kDebug)
        .Property<&CampChatSizeFilter::FixedSizeTransform, &CampChatSizeFilter::SetFixedSizeTransform>(
            kScript | kDebug)
        .Property<&CampChatSizeFilter::FlexibleRectTransfom, &CampChatSizeFilter::SetFlexibleRectTransfom>(
            kScript | kDebug)
        .Method<&CampChatSizeFilter::SetLayoutVertical>()
        .Method<&CampChatSizeFilter::SetLayoutHorizontal>();
}

}  // namespace widgets
