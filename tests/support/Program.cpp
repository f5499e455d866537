/*
 * Starts a program directly, sends its outputs to files and polls for its end under a deadline.
 * The constructor builds the argument and environment arrays and spawns; Wait collects the status,
 * or kills on timeout, and then reads the files. m_pid carries the state: it is positive while
 * there is a child to collect and -1 otherwise, so a child is not signalled or waited for again
 * once it has been collected.
 */
#include "support/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

extern char** environ;

namespace vtest {

namespace {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Follows the shell's convention: an exit status is kept as it is, and an end by SIGKILL gives 128
// + 9 = 137.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

// With files instead of pipes, a child that writes a lot cannot block on a full pipe while nobody
// reads. `dir` comes first because the two paths are initialised from it.
struct SpawnedProgram::Files {
    TempDir dir;
    std::filesystem::path out = dir.Path() / "stdout";
    std::filesystem::path err = dir.Path() / "stderr";
};

std::filesystem::path BuiltProgram(const std::string& name) {
    std::error_code ec;
    // The second candidate goes two levels up from the running test program: /b/tests/suite gives
    // /b.
    for (const std::filesystem::path& build :
         {BinaryDir(), std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path()}) {
        const auto exe = build / "app" / name / name;
        if (std::filesystem::exists(exe, ec)) return exe;
    }
    return {};
}

SpawnedProgram::SpawnedProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                               const std::vector<std::string>& env)
    : m_files(std::make_unique<Files>()) {
    std::vector<std::string> argStore{exe.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argStore is complete, since growing it could move the strings.
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    // An inherited entry is left out when `env` has the same name, so the child never sees both:
    // "A=2" in `env` drops an inherited "A=1".
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& mine : env)
            replaced = replaced || mine.substr(0, mine.find('=')) == name;
        if (!replaced) envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_files->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, m_files->err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns an error number and does not search PATH. On failure m_pid is -1, so
    // Wait skips its loop and reports status -1.
    if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

SpawnedProgram::~SpawnedProgram() {
    Kill();
}

void SpawnedProgram::Kill() {
    // The guard matters: kill() with 0 signals the whole process group, and with -1 every process
    // it may reach.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    // Collecting the child keeps it from staying behind as a zombie. The wait blocks, but SIGKILL
    // cannot be caught or ignored.
    int raw = 0;
    ::waitpid(m_pid, &raw, 0);
    m_status = StatusOf(raw);
    m_pid = -1;
}

ProgramResult SpawnedProgram::Wait(double timeoutSeconds) {
    ProgramResult r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (m_pid > 0) {
        int raw = 0;
        const pid_t done = ::waitpid(m_pid, &raw, WNOHANG);
        if (done == m_pid) {
            m_status = StatusOf(raw);
            m_pid = -1;
            break;
        }
        if (done < 0) {
            m_pid = -1;
            break;
        }
        // Checked after waitpid, so a program that has already ended counts as finished even with
        // a timeout of 0.
        if (std::chrono::steady_clock::now() >= deadline) {
            r.timedOut = true;
            Kill();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.status = m_status;
    // Read after the loop, so that they hold what the child wrote up to its end; after a timeout,
    // what it wrote before the kill.
    r.out = Slurp(m_files->out);
    r.err = Slurp(m_files->err);
    return r;
}

ProgramResult RunProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                         double timeoutSeconds, const std::vector<std::string>& env) {
    SpawnedProgram program(exe, args, env);
    return program.Wait(timeoutSeconds);
}

}  // namespace vtest
