/*
 * Turns command-line words into a RunnerOptions in one left-to-right pass. parseOptions splits an
 * attached value off its flag, refuses one on a switch, and passes sizes to small parsers that
 * accept a text only when the whole of it fits. The first problem ends the pass with a reason in
 * `error` and no options at all, so a caller never gets a half-filled struct. The rule that joins
 * several flags is checked after the pass, because flags may come in any order.
 */
#include "tools/RunnerOptions.h"

#include <charconv>

namespace runner {

namespace {

// from_chars skips no spaces and takes no leading '+', and the `p == end` test refuses trailing
// text, so "12px" and "" both fail. A number too big for long long fails through `ec`. `out` may
// already hold a value when the range test fails, so use it only after true.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Splits at the first 'x': "640x960" gives 640 and 960, while "640x960x2" fails because "960x2" is
// not wholly a number. `w` and `h` are written only once both halves have passed.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    long long a = 0, b = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), 1, 16384, a) ||
        !parseInt(text.substr(x + 1), 1, 16384, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

// The defaults quoted here are plain text: 640x960 and seed 1 repeat the initialisers in
// RunnerOptions, so change both together.
std::string usage() {
    return "usage: clinic-day [options]   (a value may also follow as --flag=value)\n"
           "  --headless          no window and no sound device (needs --script)\n"
           "  --draw-every-frame  headless: draw every frame (default: only the frames a capture takes;\n"
           "                      the log, trees, shots and captures are the same either way)\n"
           "  --software          window: draw in software, not on the GPU (headless always does)\n"
           "  --size WxH          window or offscreen size in pixels (default 640x960)\n"
           "  --resources DIR     the picture and sound pack (default: the pack built or installed\n"
           "                      beside the program)\n"
           "  --writable DIR      the app's writable folder: settings, photos\n"
           "                      (default $XDG_DATA_HOME/clinic-day, else ~/.local/share/clinic-day)\n"
           "  --script FILE       replay FILE; time moves only through it (default: none, you play)\n"
           "  --events FILE       write the event log (JSON lines) to FILE (default: none)\n"
           "  --host auto|manual  the desktop host answers adverts itself (auto) or waits for you\n"
           "                      (default auto)\n"
           "  --seed N            seed of the engine's random source (default 1)\n"
           "  --more-apps URL     the link the more-apps button opens; kept in the settings\n"
           "                      (default: the one kept, else the game's store page)\n"
           "  --allow-open        let the host open links in the browser (default: printed only)\n"
           "  --gallery DIR       where the host saves photos\n"
           "                      (default: \"Clinic Day\" in the desktop's pictures folder)\n"
           "  --mute-music        start with the music off; the choice is kept (M in the window flips it)\n"
           "  --mute-effects      start with the sound effects off; kept too (S in the window flips it)\n"
           "  --mute-voice        start with the voice off; kept too (V in the window flips it)\n"
           "  --version           the program's name and version\n"
           "  --help              this text\n";
}

std::string versionLine() { return std::string("clinic-day ") + CLINIC_VERSION + "\n"; }

std::optional<RunnerOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--flag=value" is the same as "--flag value".
        std::string flag = args[i];
        std::optional<std::string> attached;
        // The split is at the first '=', so a value may hold more of them: "--more-apps=a?b=c"
        // gives "a?b=c". The value is copied out before resize cuts it off the flag.
        if (const auto eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            attached = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // Every flag but the switches takes a value: attached, or the next word.
        auto value = [&](std::string& out) {
            if (attached) {
                out = *attached;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            // Moving `i` on here keeps the loop from reading the value as a flag. The word is
            // taken as it stands, even one that begins with "--".
            out = args[++i];
            return true;
        };
        // A new switch must be added to this list as well as to the chain below; left out,
        // "--flag=value" would be accepted and its value silently dropped. "-h" needs no entry, as
        // only words starting with "--" are split.
        const bool isSwitch =
            flag == "--headless" || flag == "--allow-open" || flag == "--help" || flag == "--version" ||
            flag == "--mute-music" || flag == "--mute-effects" || flag == "--mute-voice" || flag == "--draw-every-frame" ||
            flag == "--software";
        if (isSwitch && attached) {
            error = flag + " takes no value";
            return std::nullopt;
        }
        std::string v;
        if (flag == "--version") {
            o.version = true;
        } else if (flag == "--mute-music") {
            o.muteMusic = true;
        } else if (flag == "--mute-effects") {
            o.muteEffects = true;
        } else if (flag == "--mute-voice") {
            o.muteVoice = true;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (flag == "--software") {
            o.software = true;
        } else if (flag == "--allow-open") {
            o.allowOpen = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--size") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size wants WxH with whole numbers from 1 to 16384, not '" + v + "'";
                return std::nullopt;
            }
        } else if (flag == "--seed") {
            if (!value(v)) return std::nullopt;
            const char* end = v.data() + v.size();
            auto [p, ec] = std::from_chars(v.data(), end, o.seed);
            // Digits that all read but do not fit 64 bits get their own message:
            // 18446744073709551616 is one too many. With text after the digits `p` stops short of
            // the end, and the next test answers instead.
            if (ec == std::errc::result_out_of_range && p == end) {
                error = "--seed wants a whole number from 0 to 18446744073709551615; '" + v + "' is too large";
                return std::nullopt;
            }
            // "-1" ends here too, since from_chars takes no minus sign for an unsigned type.
            if (ec != std::errc() || p != end) {
                error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (flag == "--host") {
            if (!value(v)) return std::nullopt;
            if (v != "auto" && v != "manual") {
                error = "--host wants auto or manual, not '" + v + "'";
                return std::nullopt;
            }
            // Assigned both ways, so of several --host flags the last one wins.
            o.manualAds = v == "manual";
        } else if (flag == "--resources" || flag == "--writable" || flag == "--script" || flag == "--events" ||
                   flag == "--more-apps" || flag == "--gallery") {
            if (!value(v)) return std::nullopt;
            // "--script=" attaches an empty value, which value() accepts. It is refused here
            // because an empty string in these fields means the option was not given.
            if (v.empty()) {
                error = flag + " needs a value";
                return std::nullopt;
            }
            if (flag == "--resources") o.resources = v;
            else if (flag == "--writable") o.writable = v;
            else if (flag == "--script") o.script = v;
            else if (flag == "--events") o.events = v;
            else if (flag == "--more-apps") o.moreAppsLink = v;
            else o.galleryDir = v;
        } else {
            error = "unknown option '" + flag + "' (see --help)";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --script may follow --headless. Help and version are let
    // through without a script.
    if (o.headless && o.script.empty() && !o.help && !o.version) {
        error = "--headless needs --script FILE (nothing would move the clock)";
        return std::nullopt;
    }
    return o;
}

}  // namespace runner
