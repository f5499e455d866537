// The host of the stepwise routines of static services, which have no component of their own.
#pragma once

#include "framework/core/SingletonBehaviour.h"

namespace Vorlin {

/// `RoutineRunner::Instance()->StartRoutine(...)` runs a routine that lives until it ends or Reset.
class RoutineRunner : public SingletonBehaviour<RoutineRunner> {
public:
    static constexpr const char* kTypeName = "Vorlin.RoutineRunner";

    /// Stops every routine running on the runner; routines hosted by other components go on.
    void Reset() { StopAllRoutines(); }
};

}  // namespace Vorlin
