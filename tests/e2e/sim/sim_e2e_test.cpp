// brimvale-sim as a user runs it: JSON in on stdin or a file, JSON out, exit status 2 on bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// What one run of the simulator leaves behind. The status starts at -1, which no process can exit
// with, so a run that never exited normally cannot match an expected 0 or 2.
struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

SimRun runSim(const std::string& input, const std::string& args = "") {
    // CTest runs the tests of this file in parallel: every run gets files of its own.
    static int counter = 0;
    // The test name and process id keep test processes apart; the counter separates several runs
    // within one test, such as the pair in the bit-for-bit test.
    const std::string base = ::testing::TempDir() + "/sim_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string in = base + "_in.json", err = base + "_err.txt";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the shell opens it.
    std::ofstream(in) << input;
    // popen in read mode carries only stdout. Sending stderr elsewhere keeps messages out of the
    // JSON and lets tests check that stdout is empty on a refusal.
    const std::string cmd = std::string(BRIMVALE_SIM_PATH) + " " + args + " < " + in + " 2> " + err;
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    // The pipe is drained to its end before pclose waits. Waiting first could hang on long output,
    // because the child blocks once the pipe is full.
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    // pclose returns a wait status, not an exit code; exit code 2 typically arrives as 512.
    // WEXITSTATUS is valid only after a normal exit, hence the check.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(err);
    // With a null character as delimiter, getline reads the whole file, newlines included. The
    // one-line checks below depend on seeing them.
    std::getline(e, r.err, '\0');
    return r;
}

TEST(Sim, StraightStunShotPotsNothingAndReportsFirstContactAndCushions) {
    const SimRun r =
        runSim(R"({"balls":[{"number":0,"position":[-2.9,-0.69]},{"number":5,"position":[0,-0.69]}],
                            "shot":{"speed":20,"direction":0,"tip":[0,0]},"trajectoryEvery":60})");
    // A fatal check, because parse would throw on the output of a failed run and hide the message
    // in err.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["firstContact"], 5);
    EXPECT_TRUE(j["rested"].get<bool>());
    EXPECT_EQ(j["balls"].size(), 2u);
    EXPECT_EQ(j["balls"][0]["number"], 0);
    EXPECT_TRUE(j["balls"][1]["onTable"].get<bool>());
    // The object ball runs on to the foot cushion.
    EXPECT_GE(j["cushionContacts"][1]["contacts"].get<int>(), 1);
    // The input sets no step, so this pins the default of 240 steps per second: 480 steps must be
    // reported as 2 seconds.
    EXPECT_NEAR(j["timeToRest"].get<double>(), j["steps"].get<double>() / 240.0, 1e-9);
    // Fatal, since the lines below index the first and last samples. Three samples mean a start,
    // an end and at least one between them.
    ASSERT_GE(j["trajectory"].size(), 3u);
    EXPECT_EQ(j["trajectory"][0]["time"], 0.0);
    EXPECT_EQ(j["trajectory"].back()["time"], j["timeToRest"]);
}

// Uses the other form of shot, an impulse applied at a point. Equal x and y parts push the ball at
// 45 degrees from (3.9, 0.5). The cue ball is alone on the table, so it is the potted ball and
// firstContact must be null.
TEST(Sim, BallSentIntoACornerIsPottedWithItsPocketAndTime) {
    const SimRun r = runSim(R"({"balls":[{"number":0,"position":[3.9,0.5]}],
                            "shot":{"impulse":[0.5,0.5,0],"point":[3.9,0.5,-0.24]}})");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["pots"].size(), 1u);
    EXPECT_EQ(j["pots"][0]["ball"], 0);
    EXPECT_EQ(j["pots"][0]["pocket"], 3);
    EXPECT_GT(j["pots"][0]["time"].get<double>(), 0.0);
    EXPECT_FALSE(j["balls"][0]["onTable"].get<bool>());
    EXPECT_TRUE(j["firstContact"].is_null());
}

TEST(Sim, SameInputGivesTheSameAnswerBitForBit) {
    const std::string in =
        R"({"balls":[{"number":0,"position":[-3.5,-1.0]},{"number":1,"position":[2.9,-0.69]},
        {"number":2,"position":[3.188,-0.53]},{"number":3,"position":[3.188,-0.85]}],
        "shot":{"speed":31,"direction":5,"tip":[0.2,-0.3]}})";
    const SimRun a = runSim(in), b = runSim(in);
    ASSERT_EQ(a.status, 0) << a.err;
    // Compares the raw text of two separate processes, not parsed values, so a difference in the
    // last printed digit fails.
    EXPECT_EQ(a.out, b.out);
}

TEST(Sim, BadInputNamesTheFieldAndExitsWithTwo) {
    struct Case {
        const char* input;
        const char* field;
    };
    // Each entry spoils one thing in the input. A tip of [0.9,0.9] lies about 1.27 from the centre
    // and is refused, while [0.5,-0.5], at about 0.71, is accepted in the edge test. The misspelt
    // "stpe" must be refused, because ignoring it would silently run with the default step.
    const Case cases[] = {
        {"not json", "input: not valid JSON"},
        {R"({"shot":{"speed":1,"direction":0}})", "balls: missing"},
        {R"({"balls":[{"number":1,"position":[0,0]}],"shot":{"speed":1,"direction":0}})",
         "cue ball (number 0)"},
        {R"({"balls":[{"number":0,"position":[0,"x"]}],"shot":{"speed":1,"direction":0}})",
         "balls[0].position"},
        {R"({"balls":[{"number":0,"position":[9,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[0].position"},
        {R"({"balls":[{"number":0,"position":[0,0]},{"number":2,"position":[0.1,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[1].position: overlaps ball 0"},
        {R"({"balls":[{"number":0,"position":[0,0]},{"number":0,"position":[1,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[1].number"},
        {R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"speed":1}})", "shot.direction"},
        {R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"speed":1,"direction":0,"tip":[0.9,0.9]}})",
         "shot.tip"},
        {R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"impulse":[1,0,0],"point":[2,0,0]}})",
         "shot.point"},
        {R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"speed":1,"direction":0},"step":0})", "step"},
        {R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"speed":1,"direction":0},"stpe":0.01})",
         "stpe: unknown field"},
    };
    for (const Case& c : cases) {
        const SimRun r = runSim(c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_NE(r.err.find(c.field), std::string::npos) << c.input << " -> " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.input;
    }
}

// Splices raw JSON text around a lone cue ball at the origin: ball goes inside the ball object,
// rest after the shot. Both must begin with a comma when not empty. For example, rest of
// ,"step":0.1 puts step beside balls and shot at the top level.
std::string cueOnlyWith(const std::string& shot, const std::string& rest = "", const std::string& ball = "") {
    return R"({"balls":[{"number":0,"position":[0,0])" + ball + "}],\"shot\":" + shot + rest + "}";
}

TEST(Sim, NumbersOutsideTheirRangeAreRefusedOnOneLineNamingTheField) {
    struct Case {
        std::string input;
        const char* message;  // the start of the line after "brimvale-sim: "
    };
    const std::string aim = R"({"speed":1,"direction":0})";
    // Several values guard against checks made too late or per component. 4294967296 is 2^32 and
    // would become 0, the cue ball, if narrowed to 32 bits before the range check. The impulse
    // [40,0,40] has parts below 50 but a length of about 56.6, and the velocity [800,800] has a
    // length of about 1131. In the last three entries the raw string holds JSON escapes, which the
    // parser turns into real control characters; the message must show them escaped again.
    const Case cases[] = {
        {cueOnlyWith(R"({"speed":1000.001,"direction":0})"), "shot.speed: expected units/s from 0 to 1000"},
        {cueOnlyWith(R"({"speed":1e300,"direction":0})"), "shot.speed:"},
        {cueOnlyWith(R"({"speed":-1,"direction":0})"), "shot.speed:"},
        {cueOnlyWith(R"({"speed":1,"direction":1e300})"),
         "shot.direction: expected degrees from -360 to 360"},
        {cueOnlyWith(R"({"speed":1,"direction":-360.5})"), "shot.direction:"},
        {cueOnlyWith(R"({"impulse":[1e300,0,0],"point":[0,0,-0.24]})"), "shot.impulse: larger than 50"},
        {cueOnlyWith(R"({"impulse":[40,0,40],"point":[0,0,-0.24]})"), "shot.impulse:"},
        {cueOnlyWith(aim, "", R"(,"velocity":[0,1e300])"), "balls[0].velocity: faster than 1000 units/s"},
        {cueOnlyWith(aim, "", R"(,"velocity":[800,800])"), "balls[0].velocity:"},
        {cueOnlyWith(aim, "", R"(,"angularVelocity":[0,0,1e300])"),
         "balls[0].angularVelocity: faster than 150"},
        {R"({"balls":[{"number":4294967296,"position":[0,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[0].number: expected a whole number from 0"},
        {R"({"balls":[{"number":18446744073709551615,"position":[0,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[0].number:"},
        {R"({"balls":[{"number":0,"position":[0,0]},{"number":-4294967296,"position":[1,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[1].number:"},
        {R"({"balls":[{"number":0,"position":[0,0]},{"number":16,"position":[1,0]}],"shot":{"speed":1,"direction":0}})",
         "balls[1].number:"},
        {cueOnlyWith(aim, R"(,"step":1e-300)"), "step: expected seconds from 0.0001 to 0.1"},
        {cueOnlyWith(aim, R"(,"step":5e-324)"), "step:"},
        {cueOnlyWith(aim, R"(,"step":0.1000001)"), "step:"},
        {cueOnlyWith(aim, R"(,"maxTime":1e300)"), "maxTime: expected seconds, above 0 and at most 3600"},
        {cueOnlyWith(aim, R"(,"trajectoryEvery":18446744073709551615)"), "trajectoryEvery:"},
        {cueOnlyWith(aim, R"(,"a\nb":1)"), R"(a\nb: unknown field)"},
        {cueOnlyWith(aim, R"(,"a\r\u2028b":1)"), R"(a\r\u2028b: unknown field)"},
        {cueOnlyWith(R"({"speed":1,"direction":0,"x\n":1})"), R"(shot.x\n: unknown field)"},
    };
    for (const Case& c : cases) {
        const SimRun r = runSim(c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        // rfind with position 0 tests only the start of the text: it gives 0 on a match there and
        // npos otherwise.
        EXPECT_EQ(r.err.rfind(std::string("brimvale-sim: ") + c.message, 0), 0u)
            << c.input << " -> " << r.err;
        // The first newline must be the last character. Empty text would also pass, as npos equals
        // the wrapped size() - 1, so the prefix check above is needed too.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.input;
    }
}

TEST(Sim, EdgeValuesOfEveryRangeStillSimulateToRest) {
    // Values sit exactly on the limits the test above steps over: the impulse [30,-40,0] has
    // length 50 and the velocity [-600,800] length 1000. The last case has a shot of speed 0, so
    // the motion comes from ball 15.
    const std::string cases[] = {
        cueOnlyWith(R"({"speed":1000,"direction":-360,"tip":[0.5,-0.5]})", R"(,"step":0.0001)"),
        cueOnlyWith(R"({"speed":1000,"direction":360})",
                    R"(,"step":0.1,"maxTime":3600,"trajectoryEvery":1000000)"),
        cueOnlyWith(R"({"impulse":[30,-40,0],"point":[0,0.1,-0.24]})", R"(,"trajectoryEvery":0)",
                    R"(,"velocity":[-600,800],"angularVelocity":[0,0,150])"),
        R"({"balls":[{"number":0,"position":[-2.9,-0.69]},{"number":15,"position":[2.9,-0.69],"velocity":[0,-1000]}],
           "shot":{"speed":0,"direction":0}})",
    };
    for (const std::string& in : cases) {
        const SimRun r = runSim(in);
        ASSERT_EQ(r.status, 0) << in << " -> " << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_TRUE(j["rested"].get<bool>()) << in;
        EXPECT_GT(j["steps"].get<int>(), 0) << in;
        for (const auto& b : j["balls"]) {
            // JSON cannot express NaN or infinity. This fatal check catches a null in their place
            // before get<double> would throw on it.
            ASSERT_TRUE(b["position"][0].is_number() && b["position"][1].is_number())
                << in << " -> " << r.out;
            EXPECT_LE(std::abs(b["position"][0].get<double>()), 6.0) << in;
            EXPECT_LE(std::abs(b["position"][1].get<double>()), 4.0) << in;
        }
    }
}

TEST(Sim, CommandLineMisuseIsRefusedOnOneLine) {
    for (const char* args : {"first.json second.json", "--no-such-option"}) {
        const SimRun r = runSim("{}", args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.rfind("brimvale-sim: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

TEST(Sim, ReadsAFileArgument) {
    const std::string path = ::testing::TempDir() + "/sim_file_" + std::to_string(getpid()) + ".json";
    std::ofstream(path) << R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"speed":5,"direction":90}})";
    // Stdin is empty here, so a valid result can only have come from the file argument.
    const SimRun r = runSim("", path);
    ASSERT_EQ(r.status, 0) << r.err;
    // With exceptions turned off, parse returns a discarded value for bad JSON, and the test fails
    // instead of being ended by a throw.
    EXPECT_FALSE(nlohmann::json::parse(r.out, nullptr, false).is_discarded());
    const SimRun missing = runSim("", path + ".absent");
    EXPECT_EQ(missing.status, 2);
}

}  // namespace
