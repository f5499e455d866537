// Script view of the package notices, extraction and update.
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/script/Bind.h"
#include "framework/core/RoutineRunner.h"
#include "framework/package/PackageExtractor.h"
#include "framework/package/PackageNotify.h"
#include "framework/package/PackageTypes.h"
#include "framework/package/PackageUpdater.h"

namespace Vorlin::Package {

namespace {

// Scripts have no routine values: a script's call starts the routine on the runner, which hosts it until it
// ends or the runner is reset.
void Start(engine::Routine routine) {
    // The runner is looked up on each call, so the bindings can be registered before one exists.
    // With no runner the routine is dropped and the call throws.
    if (RoutineRunner* runner = RoutineRunner::Instance())
        runner->StartRoutine(std::move(routine));
    else
        throw std::runtime_error("no routine runner (no engine player)");
}

}  // namespace

// Functions that begin a routine pass it to Start and return nothing to the script. A script that
// wants the outcome has to pass a callback where one is accepted.
void RegisterPackageUpdateTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // The events are bound by address, while the functions go through lambdas with explicit
    // argument types. Progress joins two functions into one property: reading it calls Progress(),
    // assigning 0.5 calls SetProgress(0.5).
    Static(reg, "Vorlin.Package.PackageNotify")
        .StaticEvent<&PackageNotify::OnVersionChanged>()
        .StaticEvent<&PackageNotify::OnTipsChanged>()
        .StaticEvent<&PackageNotify::OnProgressChanged>()
        .StaticEvent<&PackageNotify::OnPackageCorrupted>()
        .StaticMethod<[](const std::string& v) { PackageNotify::ChangeVersion(v); }>("ChangeVersion")
        .StaticMethod<[](const std::string& t, bool e) { PackageNotify::ChangeTips(t, e); }>("ChangeTips")
        .StaticProperty<[] { return PackageNotify::Progress(); },
                        [](float v) { PackageNotify::SetProgress(v); }>("Progress")
        .StaticMethod<[](const std::string& path, const std::string& hash) {
            PackageNotify::CorruptedPackage(path, hash);
        }>("CorruptedPackage");

    // ExtractFile is registered in two forms, with and without a callback. The shorter one calls
    // the C++ function with the path alone.
    Static(reg, "Vorlin.Package.PackageExtractor")
        .StaticMethod<[] { Start(PackageExtractor::ExtractPackage()); }>("ExtractPackage")
        .StaticMethod<[](const std::string& path, std::function<void(bool)> callback) {
            Start(PackageExtractor::ExtractFile(path, std::move(callback)));
        }>("ExtractFile")
        .StaticMethod<[](const std::string& path) { Start(PackageExtractor::ExtractFile(path)); }>(
            "ExtractFile");

    // kTempExtension has a getter and no setter, so scripts can read it but not assign it; it is
    // turned into a std::string on the way out.
    Static(reg, "Vorlin.Package.PackageUpdater")
        .StaticProperty<[] { return std::string(PackageUpdater::kTempExtension); }>("kTempExtension")
        .StaticMethod<[](std::function<void(bool)> updateSuccess) {
            Start(PackageUpdater::UpdatePackage(std::move(updateSuccess)));
        }>("UpdatePackage");
}

}  // namespace Vorlin::Package
