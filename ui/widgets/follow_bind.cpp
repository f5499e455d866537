// Script and template view of the followers and their watchers.
#include <optional>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/Bind.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/mvvm/WatcherBind.h"
#include "ui/WidgetTypes.h"
#include "ui/widgets/FollowWatchers.h"
#include "ui/widgets/LookForward.h"
#include "ui/widgets/TransformFollower.h"
#include "ui/widgets/UIFollowTarget.h"
#include "ui/widgets/UIFollowVector.h"

namespace widgets {

// Registers the four follower behaviours first and then the three watcher kinds, all in the same
// registry.
void RegisterFollowTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using namespace Pelk;

    // canvas and mainCamera are member functions shown as properties, so reading one runs its
    // lookup, while canvasValue and mainCameraValue give just the handle kept so far. rectValue
    // and both properties leave out kTemplate.
    Class<UIFollowTarget, engine::Behaviour>(reg, UIFollowTarget::kTypeName)
        .Field<&UIFollowTarget::target>()
        .Field<&UIFollowTarget::adjustPos>()
        .Field<&UIFollowTarget::adjustModelPos>()
        .Field<&UIFollowTarget::canvasValue>()
        .Field<&UIFollowTarget::limitInScreen>()
        .Field<&UIFollowTarget::cameraPath>()
        .Field<&UIFollowTarget::mainCameraValue>()
        .Field<&UIFollowTarget::rectValue>(kScript | kDebug)
        .Property<&UIFollowTarget::canvas>(kScript | kDebug)
        .Property<&UIFollowTarget::mainCamera>(kScript | kDebug);
    // target goes through a pair of lambdas that pass the whole optional, so a script can also
    // take the point away: with an empty optional Follow returns at once and the rectangle stays
    // where it was. Lambdas have no member name, hence the explicit "target".
    Class<UIFollowVector, engine::Behaviour>(reg, UIFollowVector::kTypeName)
        .Property<[](const UIFollowVector& f) { return f.target; },
                  [](UIFollowVector& f, std::optional<engine::Vector3> v) { f.target = v; }>("target",
                                                                                             kScript | kDebug)
        .Field<&UIFollowVector::canvasValue>(kScript | kDebug)
        .Field<&UIFollowVector::mainCameraValue>(kScript | kDebug)
        .Field<&UIFollowVector::rectValue>(kScript | kDebug);
    // All four members use the default flags, so the followed transform and the local offsets can
    // be set in a template as well as by a script.
    Class<TransformFollower, engine::Behaviour>(reg, TransformFollower::kTypeName)
        .Field<&TransformFollower::TargetTransform>()
        .Field<&TransformFollower::localPosition>()
        .Field<&TransformFollower::localEulerAngles>()
        .Field<&TransformFollower::localScale>();
    Class<LookForward, engine::Behaviour>(reg, LookForward::kTypeName)
        .Field<&LookForward::target>()
        .Field<&LookForward::forward>();

    namespace watchers = Vorlin::MVVM::WatcherBind;
    // Watchers are not listed member by member; the shared ModelKind helper registers each from
    // its type alone.
    watchers::ModelKind<UIFollowTargetWatcher>(reg);
    watchers::ModelKind<UIFollowVectorWatcher>(reg);
    watchers::ModelKind<LookForwardWatcher>(reg);
}

}  // namespace widgets
