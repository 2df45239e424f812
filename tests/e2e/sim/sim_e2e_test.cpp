// brimvale-sim as a user runs it: JSON in on stdin or a file, JSON out, exit status 2 on bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

SimRun runSim(const std::string& input, const std::string& args = "") {
    // CTest runs the tests of this file in parallel: every run gets files of its own.
    static int counter = 0;
    const std::string base = ::testing::TempDir() + "/sim_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string in = base + "_in.json", err = base + "_err.txt";
    std::ofstream(in) << input;
    const std::string cmd = std::string(BRIMVALE_SIM_PATH) + " " + args + " < " + in + " 2> " + err;
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(err);
    std::getline(e, r.err, '\0');
    return r;
}

TEST(Sim, StraightStunShotPotsNothingAndReportsFirstContactAndCushions) {
    const SimRun r =
        runSim(R"({"balls":[{"number":0,"position":[-2.9,-0.69]},{"number":5,"position":[0,-0.69]}],
                            "shot":{"speed":20,"direction":0,"tip":[0,0]},"trajectoryEvery":60})");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["firstContact"], 5);
    EXPECT_TRUE(j["rested"].get<bool>());
    EXPECT_EQ(j["balls"].size(), 2u);
    EXPECT_EQ(j["balls"][0]["number"], 0);
    EXPECT_TRUE(j["balls"][1]["onTable"].get<bool>());
    // The object ball runs on to the foot cushion.
    EXPECT_GE(j["cushionContacts"][1]["contacts"].get<int>(), 1);
    EXPECT_NEAR(j["timeToRest"].get<double>(), j["steps"].get<double>() / 240.0, 1e-9);
    ASSERT_GE(j["trajectory"].size(), 3u);
    EXPECT_EQ(j["trajectory"][0]["time"], 0.0);
    EXPECT_EQ(j["trajectory"].back()["time"], j["timeToRest"]);
}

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
    EXPECT_EQ(a.out, b.out);
}

TEST(Sim, BadInputNamesTheFieldAndExitsWithTwo) {
    struct Case {
        const char* input;
        const char* field;
    };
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

TEST(Sim, ReadsAFileArgument) {
    const std::string path = ::testing::TempDir() + "/sim_file_" + std::to_string(getpid()) + ".json";
    std::ofstream(path) << R"({"balls":[{"number":0,"position":[0,0]}],"shot":{"speed":5,"direction":90}})";
    const SimRun r = runSim("", path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(nlohmann::json::parse(r.out, nullptr, false).is_discarded());
    const SimRun missing = runSim("", path + ".absent");
    EXPECT_EQ(missing.status, 2);
}

}  // namespace
