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

// Marks NavMeshHit as a type scripts handle by value. The specialisation has to stand before the
// first template below that asks about the type, and outside namespace engine's own block because
// it belongs to engine::script.
template <>
struct engine::script::IsScriptValue<engine::NavMeshHit> : std::true_type {};

namespace engine {

// Names given as strings here are what scripts see, so changing one breaks scripts even though the
// C++ still compiles.
void RegisterNavTypes(script::TypeRegistry& reg) {
    using namespace script;

    // The script names carry a Path prefix that the C++ enumerators lack.
    Enum<NavPathStatus>(reg, "NavMeshPathStatus")
        .Value("PathComplete", NavPathStatus::Complete)
        .Value("PathPartial", NavPathStatus::Partial)
        .Value("PathInvalid", NavPathStatus::Invalid);

    Class<NavMeshHit>(reg, "NavMeshHit")
        .Field<&NavMeshHit::position>(kScript | kDebug)
        .Field<&NavMeshHit::normal>(kScript | kDebug)
        .Field<&NavMeshHit::distance>(kScript | kDebug)
        .Field<&NavMeshHit::hit>(kScript | kDebug);

    // Members with a setter are written through it, so the agent can react to the change, while
    // updatePosition and updateRotation are written directly. Entries with only a getter, such as
    // remainingDistance and hasPath, cannot be assigned. The destination setter is wrapped in a
    // lambda so that assignment yields nothing; a script that wants the outcome of the request
    // calls the SetDestination method.
    Class<NavMeshAgent, Behaviour>(reg, "NavMeshAgent")
        .Property<&NavMeshAgent::speed, &NavMeshAgent::SetSpeed>()
        .Property<&NavMeshAgent::acceleration, &NavMeshAgent::SetAcceleration>()
        .Property<&NavMeshAgent::angularSpeed, &NavMeshAgent::SetAngularSpeed>()
        .Property<&NavMeshAgent::stoppingDistance, &NavMeshAgent::SetStoppingDistance>()
        .Property<&NavMeshAgent::radius, &NavMeshAgent::SetRadius>()
        .Property<&NavMeshAgent::height, &NavMeshAgent::SetHeight>()
        .Property<&NavMeshAgent::avoidance, &NavMeshAgent::SetAvoidance>()
        .Field<&NavMeshAgent::updatePosition>()
        .Field<&NavMeshAgent::updateRotation>()
        .Property<&NavMeshAgent::destination, [](NavMeshAgent& a, Vector3 d) { a.SetDestination(d); }>(
            kScript | kDebug)
        .Property<&NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped>(kScript | kDebug)
        .Property<&NavMeshAgent::velocity, &NavMeshAgent::SetVelocity>(kScript | kDebug)
        .Property<&NavMeshAgent::remainingDistance>(kScript | kDebug)
        .Property<&NavMeshAgent::hasPath>(kScript | kDebug)
        .Property<&NavMeshAgent::pathPending>(kScript | kDebug)
        .Property<&NavMeshAgent::pathStatus>(kScript | kDebug)
        .Property<&NavMeshAgent::isOnNavMesh>(kScript | kDebug)
        .Property<&NavMeshAgent::steeringTarget>(kScript | kDebug)
        .Method<&NavMeshAgent::SetDestination>()
        .Method<&NavMeshAgent::Warp>()
        .Method<&NavMeshAgent::ResetPath>();

    // All four values go through setters, so a change made by a script at run time reaches the
    // obstacle's own code and not just its fields.
    Class<NavMeshObstacle, Behaviour>(reg, "NavMeshObstacle")
        .Property<&NavMeshObstacle::radius, &NavMeshObstacle::SetRadius>()
        .Property<&NavMeshObstacle::height, &NavMeshObstacle::SetHeight>()
        .Property<&NavMeshObstacle::center, &NavMeshObstacle::SetCenter>()
        .Property<&NavMeshObstacle::carving, &NavMeshObstacle::SetCarving>();

    // A bare marker: it has no members to bind, and its presence on an object is what the mesh
    // build looks for.
    Class<NavMeshSource, Component>(reg, "NavMeshSource");

    // The lambdas adapt the C++ calls to scripts: the hit comes back through an Out wrapper, and
    // the area mask may be left out.
    Static(reg, "NavMesh")
        .StaticProperty<[] { return NavMesh::AllAreas; }>("AllAreas")
        .StaticMethod<[](Vector3 from, Vector3 to, Out<NavMeshHit>& hit, std::optional<int64_t> mask) {
            // A missing mask means every area, whereas an explicit 0 is a real value and is passed
            // on as 0. Script integers are 64 bits wide and are narrowed to int here.
            return NavMesh::Raycast(from, to, hit.value, mask ? int(*mask) : NavMesh::AllAreas);
        }>("Raycast")
        .StaticMethod<[](Vector3 at, Out<NavMeshHit>& hit, float maxDistance, std::optional<int64_t> mask) {
            // The mask follows the same rule as in Raycast, but maxDistance has no default and
            // must be given.
            return NavMesh::SamplePosition(at, hit.value, maxDistance, mask ? int(*mask) : NavMesh::AllAreas);
        }>("SamplePosition")
        .StaticMethod<&NavMesh::BuildFromLoadedScenes>();
}

}  // namespace engine
