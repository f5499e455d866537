/*
 * Holds the process-wide application settings and requests in a single State guarded by a mutex.
 * Data folders are worked out on first use unless set beforehand, and the device identifier is
 * kept in a file in the persistent folder, so it follows that folder when it changes. Messages
 * that arise under the lock are gathered and written after it is released. Opening an address and
 * quitting are only recorded here; other code has to look at the record and act on it.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

constexpr const char* kDeviceIdFile = ".device-id";
constexpr size_t kDeviceIdLength = 32;

// Set while the program's statics are initialised, which happens on the thread that runs main.
const std::thread::id g_mainThread = std::this_thread::get_id();

struct State {
    std::mutex mutex;
    // Empty means not chosen yet; PersistentLocked then fills in the default.
    std::filesystem::path persistent;
    bool persistentReady = false;
    std::filesystem::path readOnly;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string identifier = "org.vorlin.client";
    std::string version = "1.0.0";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::filesystem::path deviceIdFolder;  // the folder the cached identifier belongs to
    std::string deviceId;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int quitCode = 0;
};

// Built on the first call, which the language makes once even with several threads, so other
// static initialisers may use it too.
State& S() {
    static State s;
    return s;
}

// One value of the state, read or replaced under its lock.
template <class T>
T Locked(T State::*member) {
    // The result is copied before the guard is destroyed, so the caller owns its value and later
    // changes to the state do not reach it.
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.*member;
}
template <class T>
void SetLocked(T State::*member, T value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.*member = std::move(value);
}

// Relative values are ignored, since the folder would then depend on where the program was
// started. XDG_DATA_HOME=/data gives /data/vorlin; without it, HOME=/home/me gives
// /home/me/.local/share/vorlin.
std::filesystem::path DefaultPersistentPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "vorlin";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / ".local" / "share" / "vorlin";
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / "vorlin";
}

// On Linux the link names the running executable, so /opt/game/client gives /opt/game/data
// whatever the working directory is. Where the link cannot be read, the working directory serves
// instead.
std::filesystem::path DefaultReadOnlyPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec) / "data";
    return exe.parent_path() / "data";
}

// Accepts exactly what NewDeviceId produces: 32 digits, with letters in lower case only.
bool IsDeviceId(const std::string& s) {
    if (s.size() != kDeviceIdLength) return false;
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NewDeviceId() {
    static const char* kHex = "0123456789abcdef";
    std::random_device rd;
    std::string id;
    id.reserve(kDeviceIdLength);
    while (id.size() < kDeviceIdLength) {
        // Each draw supplies eight hex digits, lowest four bits first, so 0x1234abcd is appended
        // as dcba4321 and four draws fill the identifier.
        unsigned v = rd();
        for (int i = 0; i < 8 && id.size() < kDeviceIdLength; ++i, v >>= 4)
            id.push_back(kHex[v & 15]);
    }
    return id;
}

// Lines are written once the lock is released, so a console listener may ask for the folders itself.
struct PendingLines {
    std::vector<std::pair<LogType, std::string>> lines;
    ~PendingLines() {
        for (auto& [type, text] : lines)
            Debug::Write(type, text);
    }
};

// Caller holds the lock.
const std::filesystem::path& PersistentLocked(State& s, PendingLines& log) {
    if (s.persistent.empty()) s.persistent = DefaultPersistentPath();
    if (!s.persistentReady) {
        std::error_code ec;
        std::filesystem::create_directories(s.persistent, ec);
        if (ec) {
            log.lines.emplace_back(LogType::Error, "Application: cannot create the persistent data folder " +
                                                       s.persistent.string() + ": " + ec.message());
        }
        // Set even when creation failed, so the error is reported once per folder and not on each
        // call. The path is returned either way, and later writes into it report their own
        // failures.
        s.persistentReady = true;
    }
    return s.persistent;
}

}  // namespace

std::string Application::PersistentDataPath() {
    // Must be declared before the guard: locals are destroyed in reverse order, so the mutex is
    // released first and the lines are written after that. The other way round, a listener calling
    // back into this class would block on the mutex its own thread holds.
    PendingLines log;
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return PersistentLocked(s, log).string();
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.persistent = path;
    // Has the new folder created on its next use. An empty path brings back the default one.
    s.persistentReady = false;
}

std::string Application::ReadOnlyDataPath() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Worked out once and then kept. Unlike the persistent folder, it is not created if it does
    // not exist.
    if (s.readOnly.empty()) s.readOnly = DefaultReadOnlyPath();
    return s.readOnly.string();
}

void Application::SetReadOnlyDataPath(const std::filesystem::path& path) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.readOnly = path;
}

RuntimePlatform Application::platform() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.platform = platform;
}

const char* Application::PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::WebGL:
            return "WebGL";
    }
    // Reached only by a value outside the enumerators above, such as a number cast to the enum.
    return "Unknown";
}

std::string Application::identifier() {
    return Locked(&State::identifier);
}

void Application::SetIdentifier(std::string identifier) {
    SetLocked(&State::identifier, std::move(identifier));
}

std::string Application::version() {
    return Locked(&State::version);
}

void Application::SetVersion(std::string version) {
    SetLocked(&State::version, std::move(version));
}

// Reports the value last set, or the one State starts with; nothing here probes the network.
NetworkReachability Application::internetReachability() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.reachability = reachability;
}

// Looks in the cache first, then in the file, and makes a new identifier last. The lock is held
// across the file access, so two threads asking for the first time cannot end up with different
// identifiers.
std::string Application::DeviceUniqueIdentifier() {
    PendingLines log;
    auto& s = S();
    std::lock_guard lock(s.mutex);
    const auto folder = PersistentLocked(s, log);
    // The cache counts only for the folder it came from; after SetPersistentDataPath the new
    // folder's file decides.
    if (!s.deviceId.empty() && s.deviceIdFolder == folder) return s.deviceId;

    const auto file = folder / kDeviceIdFile;
    std::string text;
    if (AtomicFile::Read(file, text)) {
        // The file is written with a closing newline, which has to go before the length check; an
        // edited file may also end in a carriage return or spaces.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (IsDeviceId(text)) {
            s.deviceId = text;
            s.deviceIdFolder = folder;
            return s.deviceId;
        }
        // Only a file that was read but holds something else gets here; one that could not be read
        // leads to a new identifier without this warning.
        log.lines.emplace_back(LogType::Warning, "Application: device identifier file " + file.string() +
                                                     " is damaged, making a new one");
    }
    // Cached before the write is tried, so calls in this run agree even if the file cannot be
    // stored.
    s.deviceId = NewDeviceId();
    s.deviceIdFolder = folder;
    std::string error;
    if (!AtomicFile::Write(file, s.deviceId + "\n", &error)) {
        log.lines.emplace_back(LogType::Warning, "Application: cannot store the device identifier (" + error +
                                                     "); it holds for this run only");
    }
    return s.deviceId;
}

void Application::OpenURL(const std::string& url) {
    // Logged before the lock is taken, for the same reason PendingLines exists: a console listener
    // may call back into this class.
    Debug::Log("OpenURL: " + url);
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.openedUrls.push_back(url);
}

bool Application::IsWebAddress(const std::string& url) {
    auto starts = [&url](std::string_view scheme) {
        // Requires at least one character after the scheme, so the scheme alone fails here and
        // url[hostStart] below is in range.
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    const std::size_t hostStart = starts("https://") ? 8 : starts("http://") ? 7 : 0;
    if (hostStart == 0) return false;
    // Rejects spaces, line breaks and other control characters anywhere in the text. Taken as
    // unsigned, the bytes of non-ASCII letters are above 0x7f and pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const char first = url[hostStart];
    return first != '/' && first != '?' && first != '#';
}

const std::vector<std::string>& Application::OpenedURLs() {
    return S().openedUrls;
}

void Application::ClearOpenedURLs() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.openedUrls.clear();
}

bool Application::IsMainThread() {
    return std::this_thread::get_id() == g_mainThread;
}

// Ends nothing by itself. Quit(2) followed by Quit(0) leaves the exit code at 2.
void Application::Quit(int exitCode) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (s.quitRequested) return;  // the first request's code wins
    s.quitRequested = true;
    s.quitCode = exitCode;
}

bool Application::IsQuitRequested() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.quitRequested;
}

// Also 0 when nobody has asked to quit, so IsQuitRequested has to be asked to tell the two apart.
int Application::QuitExitCode() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.quitCode;
}

// Clears the flag together with the code, so the next Quit counts as the first again.
void Application::ResetQuitRequest() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.quitRequested = false;
    s.quitCode = 0;
}

}  // namespace engine
