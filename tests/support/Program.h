// Runs the build's own programs from tests, as a user would: no shell, outputs captured, time bounded.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

struct ProgramResult {
    /// The exit status, 128 + the signal when a signal ended it, -1 when it could not start.
    int status = -1;
    /// It ran past its time and was killed (a hang: a failure of the program, not of the machine).
    bool timedOut = false;
    std::string out;
    std::string err;
};

/// `app/<name>/<name>` of the build: the one CTest names, else the one holding this test program's folder.
/// Empty when it is not built.
std::filesystem::path BuiltProgram(const std::string& name);

/// One started program. Standard input reads /dev/null; the outputs go to files read by Wait.
class SpawnedProgram {
public:
    /// `env`: "NAME=value" entries added to (or replacing in) this process's environment.
    SpawnedProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {});
    ~SpawnedProgram();  ///< kills it when still running
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    /// Waits for the end, at most `timeoutSeconds` of wall-clock time (then kills it).
    ProgramResult Wait(double timeoutSeconds);
    void Kill();

private:
    struct Files;
    std::unique_ptr<Files> m_files;
    pid_t m_pid = -1;
    int m_status = -1;
};

/// Starts the program and waits for it (at most `timeoutSeconds`). The bound only stops a hang from
/// stalling the suite: tests assert on what the program did, never on how long it took.
ProgramResult RunProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                         double timeoutSeconds = 120, const std::vector<std::string>& env = {});

}  // namespace vtest
