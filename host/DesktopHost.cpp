#include "host/DesktopHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <jansson.h>

#include "bridge/HostMessages.h"
#include "bridge/HostNames.h"
#include "bridge/NDKHelper.h"
#include "engine/core/director/Director.h"
#include "engine/core/services/FileUtils.h"
#include "engine/core/base/Trace.h"
#include "engine/native/NativeCall.h"

namespace {

constexpr const char* kPhotoFile = "GalleryImageName.png";
constexpr const char* kGalleryFolderName = "Clinic Day";

void hostLog(const std::string& text) { engine::log("host: " + text); }

// Runs a program with its own argv (never through a shell). With `output`,
// its standard output is collected and the call waits for it, and the
// program's own exit code decides. Without, the program is left to run on its
// own (a grandchild, so no zombie is left) and the call answers whether it
// could be started: the grandchild's exec either closes the report pipe (it
// is close-on-exec) or writes the reason down it. `why` gets that reason.
bool runProgram(const std::vector<std::string>& args, std::string* output, std::string* why = nullptr) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, output ? 0 : O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            if (!output) dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        close(pipeFds[0]);
        if (output) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[1]);
        } else if (const pid_t grandchild = fork(); grandchild != 0) {
            if (grandchild < 0) {
                const int error = errno;
                (void)!write(pipeFds[1], &error, sizeof error);
            }
            _exit(0);  // the grandchild runs the program; init reaps it
        }
        execvp(argv[0], argv.data());
        if (!output) {
            const int error = errno;
            (void)!write(pipeFds[1], &error, sizeof error);
        }
        _exit(127);
    }
    close(pipeFds[1]);
    int execError = 0;
    std::size_t got = 0;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (output) {
            output->append(buffer, static_cast<std::size_t>(n));
        } else {
            for (ssize_t i = 0; i < n && got < sizeof execError; ++i, ++got)
                reinterpret_cast<char*>(&execError)[got] = buffer[i];
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!output) {
        if (got > 0 && why) *why = std::strerror(execError);
        return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string picturesFolder() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
    std::string out;
    if (runProgram({"xdg-user-dir", "PICTURES"}, &out) && !trimmed(out).empty()) return trimmed(out);
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/Pictures";
}

// A link we are willing to hand to the desktop's opener: http or https, and
// nothing an opener could read as an option or a second argument.
bool isWebLink(const std::string& link) {
    if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0) return false;
    if (link.size() > 2048) return false;
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7F) return false;
    return link.size() > link.find("://") + 3;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H-%M-%S", &local);
    return buffer;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class DesktopHost {
public:
    explicit DesktopHost(DesktopHostOptions options) : options_(std::move(options)) {}

    void receive(const std::string& text) {
        json_error_t error;
        std::unique_ptr<json_t, void (*)(json_t*)> root(json_loadb(text.data(), text.size(), 0, &error),
                                                         [](json_t* v) { json_decref(v); });
        const char* name = root ? json_string_value(json_object_get(root.get(), kMethodNameKey)) : nullptr;
        if (!name) {
            hostLog("unreadable message ignored");
            return;
        }
        const std::string method = name;
        json_t* params = json_object_get(root.get(), kMethodParamsKey);
        namespace m = host_message;
        if (method == m::kLoadAdMobInterstitial.name) {
            interstitial();
        } else if (method == m::kLoadAdMobBanner.name) {
            hostLog("banner advert (none on the desktop)");
        } else if (method == m::kLoadMoreApp.name) {
            const char* link = json_string_value(json_object_get(params, "bundleid"));
            moreApps(link ? link : options_.moreAppsLink);
        } else if (method == m::kSavePhoto.name) {
            savePhoto();
        } else {
            hostLog("unknown message \"" + method + "\" ignored");
        }
    }

private:
    void interstitial() {
        if (options_.manualAds) {
            hostLog("interstitial advert: waiting for the script's answer");
            return;
        }
        hostLog("interstitial advert shown and closed");
        // The answer comes on the engine's thread, at the next frame, as a
        // phone host queues it to the rendering thread.
        engine::Director::instance().performInEngineThread(
            [] { HandleIncomingMessageText(bareMessageText(host_message::kReturnFromAD)); });
    }

    void moreApps(const std::string& link) {
        if (!isWebLink(link)) {
            hostLog("more apps: not a web link, not opened");
            return;
        }
        if (!options_.allowOpen) {
            std::printf("more apps: %s\n", link.c_str());
            std::fflush(stdout);
            hostLog("more apps: " + link);
            return;
        }
        open(link);
    }

    static void open(const std::string& link) {
        hostLog("more apps: opening " + link);
        std::string why;
        if (!runProgram({"xdg-open", link}, nullptr, &why))
            hostLog("more apps: xdg-open could not be started" + (why.empty() ? std::string() : ": " + why) +
                    " (install xdg-utils)");
    }

    std::string galleryFolder() const { return galleryFolderFor(options_); }

    void savePhoto() {
        const std::string source = engine::FileUtils::instance().writablePath() + kPhotoFile;
        // Only a photo the game wrote: not a folder of that name, not an empty file.
        std::error_code notThere;
        const auto bytes = std::filesystem::is_regular_file(source, notThere) ? engine::FileUtils::readFile(source)
                                                                               : std::nullopt;
        if (!bytes || bytes->empty()) {
            hostLog("save photo: no " + std::string(kPhotoFile) + " to save");
            return;
        }
        const std::string folder = galleryFolder();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (auto saved = saveUnder(folder, *bytes)) {
            // The name carries the wall-clock time: the event log keeps to the
            // folder, so that a replayed session logs the same bytes every time.
            std::printf("photo saved: %s\n", saved->c_str());
            std::fflush(stdout);
            hostLog("save photo: saved in " + folder);
        } else
            hostLog("save photo: could not write into " + folder);
    }

    // The whole picture is written to a temporary file first; link() then
    // gives it its final name only if that name is free, so no reader sees
    // half a photo and no earlier photo is ever replaced.
    static std::optional<std::string> saveUnder(const std::string& folder, const std::string& bytes) {
        std::string temp = folder + "/.photo-XXXXXX";
        const int fd = mkstemp(temp.data());
        if (fd < 0) return std::nullopt;
        // mkstemp makes the file private; a photo in the gallery is for the
        // gallery app to read too, as any file the user saves (the umask decides).
        const mode_t mask = umask(0);
        umask(mask);
        const bool written = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
        close(fd);
        std::optional<std::string> result;
        if (written) {
            const std::string stem = folder + "/" + kGalleryFolderName + " " + timestamp();
            for (int n = 1; n < 10000 && !result; ++n) {
                const std::string name = stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".png";
                if (link(temp.c_str(), name.c_str()) == 0) result = name;
                else if (errno != EEXIST) break;
            }
        }
        unlink(temp.c_str());
        return result;
    }

    DesktopHostOptions options_;
};

}  // namespace

std::string galleryFolderFor(const DesktopHostOptions& options) {
    return options.galleryDir.empty() ? picturesFolder() + "/" + kGalleryFolderName : options.galleryDir;
}

void installDesktopHost(const DesktopHostOptions& options) {
    auto host = std::make_shared<DesktopHost>(options);
    engine::native::DesktopRegistry::instance().registerMethod(
        kHostClass, kHostMethod, kHostMethodSignature, [host](const std::string& text) { host->receive(text); });
}

void uninstallDesktopHost() {
    engine::native::DesktopRegistry::instance().unregisterMethod(kHostClass, kHostMethod, kHostMethodSignature);
}
