/*
 * Implements the static application interface over the state object of the current engine context,
 * so settings, pause and quit flags and the list of opened addresses belong to that context.
 * Addresses are checked first, then go to an installed opener, to the log in a headless run, or to
 * a spawned xdg-open. Pause and quit set their flag first, then tell the scene's active
 * behaviours, then the event's listeners. Quit only records the request; NotifyQuit does the
 * telling.
 */
#include "platform/app/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <thread>

#include "platform/app/ApplicationState.h"
#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"

extern char** environ;

namespace platform {

namespace fs = std::filesystem;

// Looked up on each call rather than cached, so the setters and getters follow a change of current
// context.
ApplicationState& Application::State() { return EngineContext::Current().Get<ApplicationState>(); }

fs::path Application::persistentDataPath() { return State().dataDirectory(); }
void Application::SetDataDirectory(fs::path dir) { State().SetDataDirectory(std::move(dir)); }
bool Application::HasDataDirectory() { return State().dataDirectorySet(); }

fs::path Application::temporaryCachePath() {
    fs::path dir = State().cacheDirectory();
    std::error_code ec;
    // Runs on every call, so a folder deleted in the meantime comes back; one that already exists
    // is no error. On failure the path is still returned, and the caller's own file work will
    // fail.
    fs::create_directories(dir, ec);
    if (ec) Debug::LogError("Cache folder " + dir.string() + " cannot be created: " + ec.message());
    return dir;
}
void Application::SetCacheDirectory(fs::path dir) { State().SetCacheDirectory(std::move(dir)); }

fs::path Application::streamingAssetsPath() { return State().contentDirectory(); }
void Application::SetContentDirectory(fs::path dir) { State().SetContentDirectory(std::move(dir)); }

std::string Application::version() {
#ifdef DUNMERE_VERSION
    return DUNMERE_VERSION;
#else
    return "1.0.0";
#endif
}

int Application::targetFrameRate() { return EngineContext::Current().time().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero or below other than -1 means "as fast as possible" too, as on the engine the game was made for.
    EngineContext::Current().time().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

int Application::sleepTimeout() { return State().sleepTimeout; }
void Application::SetSleepTimeout(int value) {
    // Zero and above are seconds; -1 is kept, and other negatives become the system setting, so -5
    // is stored as -2.
    State().sleepTimeout = value >= 0 || value == SleepTimeout::NeverSleep ? value : SleepTimeout::SystemSetting;
}

// ---- Addresses ----

namespace {

bool IsSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

std::string LowerScheme(std::string_view url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

// A desktop has no store app: store addresses go to the store's web page.
std::string DesktopAddress(const std::string& url) {
    const std::string prefix = "market://details?";
    // The size test requires something after the question mark; that remainder is carried over
    // unchanged. Other addresses pass through as they are.
    if (LowerScheme(url) == "market" && url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0)
        return "https://play.google.com/store/apps/details?" + url.substr(prefix.size());
    return url;
}

bool SpawnOpener(const std::string& url) {
    std::string address = DesktopAddress(url);
    // argv straight to exec: the address is one argument and no shell ever reads it.
    char program[] = "xdg-open";
    char* argv[] = {program, address.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end-of-file on its standard input instead of sharing the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself rather than setting errno, hence rc in the
    // message. Success means only that the program started, not that a page opened.
    if (rc != 0) {
        Debug::LogWarning("Cannot start xdg-open to open an address: " +
                          std::error_code(rc, std::generic_category()).message());
        return false;
    }
    // Reap the child so it does not linger as a zombie; xdg-open hands over to the browser and exits.
    std::thread([pid] {
        // The thread may outlive this call, so pid was captured by value.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

// An allow-list: an address passes only through one of the scheme branches below, and an unknown
// scheme falls to the final false. Length is limited to 8192 bytes.
bool Application::IsAcceptableUrl(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // count as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z'))) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(url[i])) return false;
    const std::string scheme = LowerScheme(url);
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return false;
        std::string_view host = rest.substr(2);
        // Cuts the host at the first path, query or fragment mark: "//a.b/c?d" leaves "a.b", while
        // "///c" leaves nothing and is refused. With no mark, npos keeps the whole rest.
        host = host.substr(0, host.find_first_of("/?#"));
        return !host.empty();
    }
    if (scheme == "market") return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "mailto") return !rest.empty();
    return false;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsAcceptableUrl(url)) {
        Debug::LogWarning("Application.OpenURL refused an address it will not open: \"" +
                          std::string(url.substr(0, 200)) + "\"");
        return false;
    }
    // An installed opener takes precedence even in a headless run; the headless branch counts as
    // handed over.
    ApplicationState& state = State();
    std::string address(url);
    bool handed;
    if (state.urlOpener)
        handed = state.urlOpener(address);
    else if (EngineContext::Current().options().headless) {
        Debug::Log("Application.OpenURL (headless, not opened): " + address);
        handed = true;
    } else {
        handed = SpawnOpener(address);
    }
    // Recorded only after a successful hand-over, so a failed spawn leaves no entry. The move
    // comes last because the openers above read the address.
    if (handed) state.openedUrls.push_back(std::move(address));
    return handed;
}

const std::vector<std::string>& Application::openedUrls() { return State().openedUrls; }

// ---- Pause and quit ----

void Application::NotifyPause(bool paused) {
    ApplicationState& state = State();
    if (state.paused == paused) return;
    // Set before anyone is told, so handlers asking isPaused see the new value and a nested call
    // with the same value returns at once.
    state.paused = paused;
    EngineContext::Current().scene().ForEachActiveBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
    state.pauseChanged(paused);
}

bool Application::isPaused() { return State().paused; }
Event<bool>& Application::pauseChanged() { return State().pauseChanged; }

void Application::Quit(int exitCode) {
    ApplicationState& state = State();
    // The first request decides the exit code: Quit(2) followed by Quit(0) still ends with 2. The
    // test must therefore come before the flag is set.
    if (!state.quitRequested) state.exitCode = exitCode;
    state.quitRequested = true;
}

bool Application::quitRequested() { return State().quitRequested; }
int Application::exitCode() { return State().exitCode; }

void Application::NotifyQuit() {
    ApplicationState& state = State();
    if (state.quitNotified) return;
    // Set before the callbacks, so a handler that calls NotifyQuit again does not start a second
    // round.
    state.quitNotified = true;
    EngineContext::Current().scene().ForEachActiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
    state.quitting();
}

Event<>& Application::quitting() { return State().quitting; }

}  // namespace platform
