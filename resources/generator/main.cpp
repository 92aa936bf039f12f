// respack: turns the manifest into the game's resource pack.
//
//   respack --manifest manifest.json --font F.ttf --bold-font B.ttf --out DIR [--only TEXT] [--jobs N]
//           [--text2wave PROGRAM] [--voice-cache DIR]
//   respack --manifest manifest.json --font F.ttf --bold-font B.ttf --pack DIR --contact-sheet FILE.png
//
// The two font files are the pack's whole typeface: text is drawn from them
// and nothing else, so two machines with different fonts draw the same pack.
// The first form draws every picture and synthesises every sound under DIR;
// --only limits it to paths containing TEXT (handy while drawing). The second
// form lays every picture of an existing pack on one labelled sheet.
// Spoken lines are said by Festival's text2wave (PROGRAM, default "text2wave"
// on the PATH); --voice-cache keeps what it said by the words, so a pack
// drawn again for a changed picture does not speak every line again.
#include "ContactSheet.h"
#include "Manifest.h"
#include "Paint.h"
#include "Routines.h"
#include "Sound.h"
#include "Speech.h"

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace respack;

namespace {

struct Options {
    std::string manifest, out, pack, sheet, only, font, boldFont;
    SpeechSettings speech{"text2wave", ""};
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--manifest") o.manifest = value();
        else if (a == "--out") o.out = value();
        else if (a == "--pack") o.pack = value();
        else if (a == "--contact-sheet") o.sheet = value();
        else if (a == "--only") o.only = value();
        else if (a == "--font") o.font = value();
        else if (a == "--bold-font") o.boldFont = value();
        else if (a == "--text2wave") o.speech.text2wave = value();
        else if (a == "--voice-cache") o.speech.cacheDir = value();
        else if (a == "--jobs") o.jobs = unsigned(std::max(1, std::stoi(value())));
        else throw std::runtime_error("unknown option " + a);
    }
    if (o.manifest.empty()) throw std::runtime_error("--manifest is required");
    if (o.font.empty() || o.boldFont.empty()) throw std::runtime_error("--font and --bold-font are required");
    if (o.out.empty() && o.sheet.empty()) throw std::runtime_error("give --out or --contact-sheet");
    return o;
}

void drawPicture(const PictureEntry& p, const fs::path& file) {
    const json_t* fn = json_object_get(p.draw, "fn");
    const Routine* routine = findRoutine(json_is_string(fn) ? json_string_value(fn) : "");
    if (!routine) throw std::runtime_error(p.path + ": no drawing routine named in its recipe");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    (*routine)(cr, Canvas{p.w, p.h}, Params(p.draw));
    cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || written != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(p.path + ": " + cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : written));
}

void makeSound(const SoundEntry& s, const fs::path& file, const SpeechSettings& speech) {
    const json_t* kbps = json_object_get(s.synth, "kbps");
    const json_t* fn = json_object_get(s.synth, "fn");
    const json_t* speaker = json_object_get(s.synth, "speaker");
    const bool spoken = json_is_string(fn) && std::string(json_string_value(fn)) == "speech";
    try {
        writeMp3(file.string(),
                 spoken ? speak(s.text, json_is_string(speaker) ? json_string_value(speaker) : "", speech)
                        : synthesise(s.synth),
                 json_is_number(kbps) ? int(json_number_value(kbps)) : 96);
    } catch (const std::exception& e) {
        throw std::runtime_error(s.path + ": " + e.what());
    }
}

// Runs `work(i)` for i in [0, count) on `jobs` threads; the first failure wins.
template <class Work>
void parallelFor(size_t count, unsigned jobs, Work work) {
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::string failure;
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (const std::exception& e) {
                std::lock_guard lock(failureLock);
                if (failure.empty()) failure = e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 1; j < jobs; ++j) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    if (!failure.empty()) throw std::runtime_error(failure);
}

void buildPack(const Manifest& m, const Options& o) {
    const fs::path out = o.out;
    auto wanted = [&](const std::string& path) { return o.only.empty() || path.find(o.only) != std::string::npos; };
    std::vector<const PictureEntry*> pictures;
    std::vector<const SoundEntry*> sounds;
    for (const auto& p : m.pictures())
        if (wanted(p.path)) pictures.push_back(&p);
    for (const auto& s : m.sounds())
        if (wanted(s.path)) sounds.push_back(&s);
    // Folders first, on one thread, so the workers never race to make them.
    for (const auto* p : pictures) fs::create_directories((out / p->path).parent_path());
    for (const auto* s : sounds) fs::create_directories((out / s->path).parent_path());

    const size_t total = pictures.size() + sounds.size();
    parallelFor(total, o.jobs, [&](size_t i) {
        if (i < sounds.size())  // the long tune starts first
            makeSound(*sounds[i], out / sounds[i]->path, o.speech);
        else
            drawPicture(*pictures[i - sounds.size()], out / pictures[i - sounds.size()]->path);
    });
    std::printf("respack: %zu pictures and %zu sounds in %s\n", pictures.size(), sounds.size(), out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        setPackFonts(o.font, o.boldFont);
        const Manifest manifest(o.manifest);
        auto start = std::chrono::steady_clock::now();
        if (!o.out.empty()) buildPack(manifest, o);
        if (!o.sheet.empty()) writeContactSheet(manifest, o.pack.empty() ? o.out : o.pack, o.sheet, o.only);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("respack: done in %.2f s\n", seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "respack: %s\n", e.what());
        return 1;
    }
}
