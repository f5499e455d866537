// Script view of navigation: agents, obstacles, the ground marker and the NavMesh statics.
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

template <>
struct engine::script::IsScriptValue<engine::NavMeshHit> : std::true_type {};

namespace engine {

void RegisterNavTypes(script::TypeRegistry& reg) {
    using namespace script;

    Enum<NavPathStatus>(reg, "NavMeshPathStatus")
        .Value("PathComplete", NavPathStatus::Complete)
        .Value("PathPartial", NavPathStatus::Partial)
        .Value("PathInvalid", NavPathStatus::Invalid);

    Class<NavMeshHit>(reg, "NavMeshHit")
        .Field<&NavMeshHit::position>("position", kScript | kDebug)
        .Field<&NavMeshHit::normal>("normal", kScript | kDebug)
        .Field<&NavMeshHit::distance>("distance", kScript | kDebug)
        .Field<&NavMeshHit::hit>("hit", kScript | kDebug);

    Class<NavMeshAgent, Behaviour>(reg, "NavMeshAgent")
        .Property<&NavMeshAgent::speed, &NavMeshAgent::SetSpeed>("speed")
        .Property<&NavMeshAgent::acceleration, &NavMeshAgent::SetAcceleration>("acceleration")
        .Property<&NavMeshAgent::angularSpeed, &NavMeshAgent::SetAngularSpeed>("angularSpeed")
        .Property<&NavMeshAgent::stoppingDistance, &NavMeshAgent::SetStoppingDistance>("stoppingDistance")
        .Property<&NavMeshAgent::radius, &NavMeshAgent::SetRadius>("radius")
        .Property<&NavMeshAgent::height, &NavMeshAgent::SetHeight>("height")
        .Property<&NavMeshAgent::avoidance, &NavMeshAgent::SetAvoidance>("avoidance")
        .Field<&NavMeshAgent::updatePosition>("updatePosition")
        .Field<&NavMeshAgent::updateRotation>("updateRotation")
        .Property<&NavMeshAgent::destination, [](NavMeshAgent& a, Vector3 d) { a.SetDestination(d); }>(
            "destination", kScript | kDebug)
        .Property<&NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped>("isStopped", kScript | kDebug)
        .Property<&NavMeshAgent::velocity, &NavMeshAgent::SetVelocity>("velocity", kScript | kDebug)
        .Property<&NavMeshAgent::remainingDistance>("remainingDistance", kScript | kDebug)
        .Property<&NavMeshAgent::hasPath>("hasPath", kScript | kDebug)
        .Property<&NavMeshAgent::pathPending>("pathPending", kScript | kDebug)
        .Property<&NavMeshAgent::pathStatus>("pathStatus", kScript | kDebug)
        .Property<&NavMeshAgent::isOnNavMesh>("isOnNavMesh", kScript | kDebug)
        .Property<&NavMeshAgent::steeringTarget>("steeringTarget", kScript | kDebug)
        .Method<&NavMeshAgent::SetDestination>("SetDestination")
        .Method<&NavMeshAgent::Warp>("Warp")
        .Method<&NavMeshAgent::ResetPath>("ResetPath");

    Class<NavMeshObstacle, Behaviour>(reg, "NavMeshObstacle")
        .Property<&NavMeshObstacle::radius, &NavMeshObstacle::SetRadius>("radius")
        .Property<&NavMeshObstacle::height, &NavMeshObstacle::SetHeight>("height")
        .Property<&NavMeshObstacle::center, &NavMeshObstacle::SetCenter>("center")
        .Property<&NavMeshObstacle::carving, &NavMeshObstacle::SetCarving>("carving");

    Class<NavMeshSource, Component>(reg, "NavMeshSource");

    Static(reg, "NavMesh")
        .StaticProperty<[] { return NavMesh::AllAreas; }>("AllAreas")
        .StaticMethod<[](Vector3 from, Vector3 to, Out<NavMeshHit>& hit, std::optional<int64_t> mask) {
            return NavMesh::Raycast(from, to, hit.value, mask ? int(*mask) : NavMesh::AllAreas);
        }>("Raycast")
        .StaticMethod<[](Vector3 at, Out<NavMeshHit>& hit, float maxDistance, std::optional<int64_t> mask) {
            return NavMesh::SamplePosition(at, hit.value, maxDistance, mask ? int(*mask) : NavMesh::AllAreas);
        }>("SamplePosition")
        .StaticMethod<&NavMesh::BuildFromLoadedScenes>("BuildFromLoadedScenes");
}

}  // namespace engine
