// What the social client makes of a graph answer: the error text of a failed or unreadable answer,
// else the top-level fields and the raw text.
#include <gtest/gtest.h>

#include "platform/net/graph_social_client.h"

namespace brimvale::platform {
namespace {

TEST(GraphAnswer, FailuresBecomeErrorTextsAndObjectsBecomeFields) {
    struct Case {
        int status;
        std::string body;
        std::string error;  // empty: success
    };
    const Case cases[] = {
        {200, R"({"first_name":"Ann","id":"7","age":3})", ""},
        {500, R"({"error":{"message":"An unexpected error has occurred","code":2}})",
         "An unexpected error has occurred"},
        {404, "<html>gone</html>", "The social network answered HTTP 404"},
        {200, "{\"data\": [oops", "The social network's answer is not a JSON object"},
        {200, "[1,2]", "The social network's answer is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        SocialGraphResult r = readGraphAnswer(c.status, c.body);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.rawResult, c.body);
    }
    SocialGraphResult ok = readGraphAnswer(200, cases[0].body);
    EXPECT_EQ(ok.resultDictionary.at("first_name"), "Ann");
    EXPECT_EQ(ok.resultDictionary.at("age"), "3");
}

}  // namespace
}  // namespace brimvale::platform
