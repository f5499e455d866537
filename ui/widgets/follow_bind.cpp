// Script and template view of the followers and their watchers.
#include <optional>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/Bind.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/mvvm/ViewWatcher.h"
#include "ui/WidgetTypes.h"
#include "ui/widgets/FollowWatchers.h"
#include "ui/widgets/LookForward.h"
#include "ui/widgets/TransformFollower.h"
#include "ui/widgets/UIFollowTarget.h"
#include "ui/widgets/UIFollowVector.h"

namespace widgets {

void RegisterFollowTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using namespace Pelk;
    using Vorlin::MVVM::ViewWatcher;

    Class<UIFollowTarget, engine::Behaviour>(reg, UIFollowTarget::kTypeName)
        .Field<&UIFollowTarget::target>("target")
        .Field<&UIFollowTarget::adjustPos>("adjustPos")
        .Field<&UIFollowTarget::adjustModelPos>("adjustModelPos")
        .Field<&UIFollowTarget::canvasValue>("canvasValue")
        .Field<&UIFollowTarget::limitInScreen>("limitInScreen")
        .Field<&UIFollowTarget::cameraPath>("cameraPath")
        .Field<&UIFollowTarget::mainCameraValue>("mainCameraValue")
        .Field<&UIFollowTarget::rectValue>("rectValue", kScript | kDebug)
        .Property<&UIFollowTarget::canvas>("canvas", kScript | kDebug)
        .Property<&UIFollowTarget::mainCamera>("mainCamera", kScript | kDebug);
    Class<UIFollowVector, engine::Behaviour>(reg, UIFollowVector::kTypeName)
        .Property<[](const UIFollowVector& f) { return f.target; },
                  [](UIFollowVector& f, std::optional<engine::Vector3> v) { f.target = v; }>("target",
                                                                                             kScript | kDebug)
        .Field<&UIFollowVector::canvasValue>("canvasValue", kScript | kDebug)
        .Field<&UIFollowVector::mainCameraValue>("mainCameraValue", kScript | kDebug)
        .Field<&UIFollowVector::rectValue>("rectValue", kScript | kDebug);
    Class<TransformFollower, engine::Behaviour>(reg, TransformFollower::kTypeName)
        .Field<&TransformFollower::TargetTransform>("TargetTransform")
        .Field<&TransformFollower::localPosition>("localPosition")
        .Field<&TransformFollower::localEulerAngles>("localEulerAngles")
        .Field<&TransformFollower::localScale>("localScale");
    Class<LookForward, engine::Behaviour>(reg, LookForward::kTypeName)
        .Field<&LookForward::target>("target")
        .Field<&LookForward::forward>("forward");

    Class<UIFollowTargetWatcher, ViewWatcher>(reg, UIFollowTargetWatcher::kTypeName)
        .Field<&UIFollowTargetWatcher::Target>("Target")
        .Method<&UIFollowTargetWatcher::OnValueChanged>("OnValueChanged");
    Class<UIFollowVectorWatcher, ViewWatcher>(reg, UIFollowVectorWatcher::kTypeName)
        .Field<&UIFollowVectorWatcher::Target>("Target")
        .Method<&UIFollowVectorWatcher::OnValueChanged>("OnValueChanged");
    Class<LookForwardWatcher, ViewWatcher>(reg, LookForwardWatcher::kTypeName)
        .Field<&LookForwardWatcher::Target>("Target")
        .Method<&LookForwardWatcher::OnValueChanged>("OnValueChanged");
}

}  // namespace widgets
