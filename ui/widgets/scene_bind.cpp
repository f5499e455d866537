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

void RegisterSceneWidgetTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Pelk::TouchDrag;

    Class<TouchDrag, engine::Behaviour>(reg, TouchDrag::kTypeName)
        .Field<&TouchDrag::Use>("Use")
        .Field<&TouchDrag::ScreenDepth>("ScreenDepth")
        .Field<&TouchDrag::Sensitivity>("Sensitivity")
        .Field<&TouchDrag::Dampening>("Dampening")
        .Field<&TouchDrag::remainingDelta>("remainingDelta")
        .Field<&TouchDrag::Layer2>("Layer2")
        .Field<&TouchDrag::Sensitivity2>("Sensitivity2")
        .Field<&TouchDrag::XRange>("XRange")
        .Field<&TouchDrag::YRange>("YRange")
        .Method<&TouchDrag::AddFinger>("AddFinger")
        .Method<&TouchDrag::RemoveFinger>("RemoveFinger")
        .Method<&TouchDrag::RemoveAllFingers>("RemoveAllFingers");

    Class<Bubble>(reg, "Bubble")
        .Constructor<[] { return std::make_shared<Bubble>(); }>()
        .Field<&Bubble::x>("x")
        .Field<&Bubble::y>("y")
        .Field<&Bubble::r>("r")
        .Field<&Bubble::vx>("vx")
        .Field<&Bubble::vy>("vy")
        .Field<&Bubble::cx>("cx")
        .Field<&Bubble::cy>("cy")
        .Field<&Bubble::dx>("dx")
        .Field<&Bubble::dy>("dy")
        .Field<&Bubble::id>("id")
        .Field<&Bubble::version>("version")
        .Field<&Bubble::t>("t")
        .Method<&Bubble::Init>("Init")
        .Method<&Bubble::Move>("Move");
    Class<MetaballRenderer, engine::Behaviour>(reg, MetaballRenderer::kTypeName)
        .Field<&MetaballRenderer::sx>("sx")
        .Field<&MetaballRenderer::sy>("sy")
        .Field<&MetaballRenderer::width>("width")
        .Field<&MetaballRenderer::height>("height")
        .Field<&MetaballRenderer::rez>("rez")
        // A new table of columns on each read, field[i + 1][j + 1] the point (i, j).
        .Property<[](const MetaballRenderer& m) {
            std::vector<std::vector<float>> columns(size_t(m.cols));
            for (int i = 0; i < m.cols; ++i)
                for (int j = 0; j < m.rows; ++j)
                    columns[size_t(i)].push_back(m.FieldAt(i, j));
            return columns;
        }>("field", kScript | kDebug)
        .ReadOnlyField<&MetaballRenderer::cols>("cols")
        .ReadOnlyField<&MetaballRenderer::rows>("rows")
        .Property<[](const MetaballRenderer& m) { return m.mesh.Get(); }>("mesh", kScript | kDebug)
        .ReadOnlyField<&MetaballRenderer::bubbles>("bubbles")
        .StaticProperty<[] { return MetaballRenderer::version; }>("version")
        .Method<&MetaballRenderer::SetBubbles>("SetBubbles")
        .Method<&MetaballRenderer::AddExclude>("AddExclude")
        .Method<&MetaballRenderer::Init>("Init");

    Class<UIEditArrow, engine::Behaviour>(reg, UIEditArrow::kTypeName)
        .Property<&UIEditArrow::m_camera>("m_camera", kScript | kDebug)
        .Field<&UIEditArrow::localPoint1>("localPoint1", kScript | kDebug)
        .Field<&UIEditArrow::localPoint2>("localPoint2", kScript | kDebug)
        .Field<&UIEditArrow::screenPoint1>("screenPoint1")
        .Field<&UIEditArrow::screenPoint2>("screenPoint2")
        .Field<&UIEditArrow::UiTips>("UiTips")
        .Field<&UIEditArrow::Obj_Tower>("Obj_Tower")
        .Field<&UIEditArrow::Obj_Hero>("Obj_Hero")
        .Field<&UIEditArrow::Anim_Tips>("Anim_Tips")
        .Field<&UIEditArrow::DoOnceSymbol>("DoOnceSymbol")
        .Field<&UIEditArrow::YOffSet>("YOffSet", kScript | kDebug)
        .Method<&UIEditArrow::SetArrow>("SetArrow")
        .Method<&UIEditArrow::SetArrowWithScreenPos>("SetArrowWithScreenPos")
        .Method<&UIEditArrow::ShowTips>("ShowTips")
        .Method<&UIEditArrow::HideTips>("HideTips")
        .Method<&UIEditArrow::LoopMoving>("LoopMoving")
        // The stepwise routine runs on the arrow itself.
        .Method<[](UIEditArrow& a) { a.StartRoutine(a.WaitDo()); }>("WaitDo");

    using Vorlin::CampChatSizeFilter;
    Class<CampChatSizeFilter, engine::UIBehaviour>(reg, CampChatSizeFilter::kTypeName)
        .Field<&CampChatSizeFilter::m_FixedSizeTransform>("m_FixedSizeTransform", kTemplate | kDebug)
        .Field<&CampChatSizeFilter::m_FlexibleRect>("m_FlexibleRect", kTemplate | kDebug)
        .Property<&CampChatSizeFilter::FixedSizeTransform, &CampChatSizeFilter::SetFixedSizeTransform>(
            "FixedSizeTransform", kScript | kDebug)
        .Property<&CampChatSizeFilter::FlexibleRectTransfom, &CampChatSizeFilter::SetFlexibleRectTransfom>(
            "FlexibleRectTransfom", kScript | kDebug)
        .Method<&CampChatSizeFilter::SetLayoutVertical>("SetLayoutVertical")
        .Method<&CampChatSizeFilter::SetLayoutHorizontal>("SetLayoutHorizontal");
}

}  // namespace widgets
