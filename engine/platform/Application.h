// What the client asks of the device and the process: data folders, device identity, reachability, URL
// opening, quitting, platform and version. Headless: everything is settable by the runner and by tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// The platforms the client distinguishes (the read-only data folder is reached differently on some).
enum class RuntimePlatform { LinuxPlayer = 0, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGL };

/// How the device can reach the network.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

/// Process-wide application facts. Main thread only, except the folder getters, which may be read from any
/// thread once the runner has set them up.
class Application {
public:
    /// Folder for everything the client writes (logs, extracted packages, preferences, editor files).
    /// Default: $XDG_DATA_HOME/vorlin, else $HOME/.local/share/vorlin, else <temp>/vorlin. Created on first
    /// use.
    static std::string PersistentDataPath();
    /// Changes the persistent folder (the runner's option, tests' temporary folders). Stored preferences and
    /// the device identifier are re-read from the new folder on their next use.
    static void SetPersistentDataPath(const std::filesystem::path& path);

    /// Folder of the data shipped with the app, never written. Default: the folder "data" beside the program.
    static std::string ReadOnlyDataPath();
    static void SetReadOnlyDataPath(const std::filesystem::path& path);

    /// Default LinuxPlayer.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    /// "LinuxPlayer", "Android", ...
    static const char* PlatformName(RuntimePlatform platform);

    /// The application's package identifier, e.g. "org.vorlin.client" (the default).
    static std::string identifier();
    static void SetIdentifier(std::string identifier);

    /// The app version text, e.g. "1.0.0" (the default).
    static std::string version();
    static void SetVersion(std::string version);

    /// Default ReachableViaLocalAreaNetwork.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    /// A stable identifier of this installation: 32 lower-case hex digits, generated once and kept in the
    /// file ".device-id" of the persistent folder. If that file cannot be written the identifier still holds
    /// for the rest of the process and one Warning line says so.
    static std::string DeviceUniqueIdentifier();

    /// Headless stand-in for the system's browser: logs "OpenURL: <url>" and records the URL.
    static void OpenURL(const std::string& url);
    /// Whether text from outside (a server reply, a chat link) is an absolute http or https address with a
    /// host and no blanks or control characters: what the client lets the browser open.
    static bool IsWebAddress(const std::string& url);
    /// Every URL opened so far, oldest first.
    static const std::vector<std::string>& OpenedURLs();
    static void ClearOpenedURLs();

    /// True on the thread that started the process, the one the frame loop runs on. Code reached from other
    /// threads (SDK callbacks) asks this before touching main-thread state.
    static bool IsMainThread();

    /// Asks the application to end; the frame loop reads the flag and stops after the current frame.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    static int QuitExitCode();
    /// Clears the quit request (tests, and a runner that starts over).
    static void ResetQuitRequest();
};

}  // namespace engine
