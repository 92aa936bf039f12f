// Every line the event log writes is valid JSON, whatever bytes a field
// carries: a host line may hold anything, and a log a JSON reader refuses is
// a log lost. Well-formed UTF-8 is kept as it is; each stray byte becomes
// U+FFFD; control characters (NUL included) are escaped.
#include <gtest/gtest.h>

#include <jansson.h>

#include "RunnerProcess.h"
#include "tests/support/Scratch.h"
#include "tools/EventLog.h"

namespace {

struct TextCase {
    const char* name;
    std::string bytes;
    std::string decoded;  // what a JSON reader gets back
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const std::string kReplacement = "\xEF\xBF\xBD";

class EventLogText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EventLogText, ParsesBackAsTheTextOrItsReplacement) {
    const TextCase& c = GetParam();
    const std::string line = runner::formatEvent(1.5, "receive", {{"text", c.bytes}});
    json_error_t error;
    // \u0000 is valid JSON; Jansson only wants to be told a NUL may come back.
    json_t* o = json_loads(line.c_str(), JSON_ALLOW_NUL, &error);
    ASSERT_NE(o, nullptr) << "not JSON (" << error.text << "): " << line;
    json_t* text = json_object_get(o, "text");
    ASSERT_TRUE(json_is_string(text)) << line;
    EXPECT_EQ(std::string(json_string_value(text), json_string_length(text)), c.decoded) << line;
    json_decref(o);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, EventLogText,
    ::testing::Values(TextCase{"plain", R"({"calling_method_name":"returnFromAD"})",
                               R"({"calling_method_name":"returnFromAD"})"},
                      TextCase{"nul_inside", std::string("a\0b", 3), std::string("a\0b", 3)},
                      TextCase{"control_characters", "\x01\x1f\t\n", "\x01\x1f\t\n"},
                      TextCase{"two_byte", "caf\xC3\xA9", "caf\xC3\xA9"},
                      TextCase{"four_byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      TextCase{"stray_byte", "a\xFF" "b", "a" + kReplacement + "b"},
                      TextCase{"lone_continuation", "\x80", kReplacement},
                      TextCase{"cut_short", "\xE2\x82", kReplacement + kReplacement},
                      TextCase{"overlong_slash", "\xC0\xAF", kReplacement + kReplacement},
                      TextCase{"lone_surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
                      TextCase{"past_last_code_point", "\xF4\x90\x80\x80",
                               kReplacement + kReplacement + kReplacement + kReplacement}),
    [](const ::testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

// Through the program itself: a host line of bad bytes, then the log read
// line by line as any JSON reader would.
TEST(EventLogFile, AHostLineOfBadBytesStillLeavesALogOfJsonLines) {
    const ScratchDir dir("eventlog-bytes");
    writeText(dir / "bad.script", std::string("wait 0.1\nhost {\"calling_method_name\":\"x\xFF\xED\xA0\x80\"}\n"
                                              "host \x01\x80 not json\nwait 0.1\nquit\n"));
    const RunResult r = runClinicDay({"--headless", "--resources", resourceDir(), "--writable", (dir / "w").string(),
                                      "--script", "bad.script", "--events", "events.jsonl"},
                                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto logLines = lines(readText(dir / "events.jsonl"));
    ASSERT_FALSE(logLines.empty());
    int received = 0;
    for (const std::string& line : logLines) {
        json_error_t error;
        json_t* o = json_loads(line.c_str(), JSON_ALLOW_NUL, &error);
        EXPECT_NE(o, nullptr) << "not JSON (" << error.text << "): " << line;
        const char* event = json_string_value(json_object_get(o, "event"));
        if (event && std::string(event) == "receive") ++received;
        json_decref(o);
    }
    EXPECT_EQ(received, 2);
}

// Level 1 from the main menu: its card is read out, with its words, as a
// voice event; with --mute-voice nothing is said, and the choice is kept.
TEST(EventLogFile, ALineIsLoggedWithItsWordsAndMuteVoiceSaysNothingAndIsKept) {
    const ScratchDir dir("eventlog-voice");
    writeText(dir / "level1.script", "wait 2\ntap 116 562\nwait 1.5\ntap 392 84\nwait 3\nquit\n");
    auto voices = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--headless", "--resources", resourceDir(), "--writable",
                                      (dir / "w").string(), "--script", "level1.script", "--events", "events.jsonl"};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = runClinicDay(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> said;
        for (const std::string& line : lines(readText(dir / "events.jsonl")))
            if (line.find("\"event\":\"voice\"") != std::string::npos) said.push_back(line);
        return said;
    };
    const auto spoken = voices({});
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_NE(spoken[0].find("\"path\":\"voice/start_s1.mp3\",\"text\":\"Getting ready. Brush, comb and pack the "
                             "bag for the clinic!\""),
              std::string::npos)
        << spoken[0];
    EXPECT_TRUE(voices({"--mute-voice"}).empty());
    EXPECT_TRUE(voices({}).empty());  // kept in the settings store
}

}  // namespace
