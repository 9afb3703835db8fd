// The class of a problem that ended, told from what came on before it: its
// own while problems of one class alone are on, both when that cannot be
// told, and its own again once every problem has ended.
#include "notify/openproblems.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

using Topics = std::vector<NoticeTopic>;
const Topics kFault = {NoticeTopic::Faults};
const Topics kWarning = {NoticeTopic::Warnings};
const Topics kEither = {NoticeTopic::Faults, NoticeTopic::Warnings};

// "F" a fault came on, "W" a warning; "-" one ended, with the topics it
// goes with.
struct Step {
    char what;
    Topics ended{};
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

class OpenProblemsTest : public ::testing::TestWithParam<Case> {};

TEST_P(OpenProblemsTest, TellsTheClassOfWhatEndedWhereItCanBeTold) {
    OpenProblems open;
    int step = 0;
    for (const Step& s : GetParam().steps) {
        ++step;
        if (s.what == 'F') {
            open.cameOn(NoticeTopic::Faults);
        } else if (s.what == 'W') {
            open.cameOn(NoticeTopic::Warnings);
        } else {
            EXPECT_EQ(open.ended(), s.ended) << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenProblemsTest,
    ::testing::Values(Case{"OneFault", {{'F'}, {'-', kFault}}},
                      Case{"TwoWarnings", {{'W'}, {'W'}, {'-', kWarning}, {'-', kWarning}}},
                      // Started after it came on.
                      Case{"NoneKnown", {{'-', kEither}, {'F'}, {'-', kFault}}},
                      Case{"OneOfEach",
                           {{'F'}, {'W'}, {'-', kEither}, {'-', kEither}, {'W'}, {'-', kWarning}}},
                      // A warning came and went while a fault stayed on.
                      Case{"SpanningAFault",
                           {{'F'}, {'-', kFault}, {'W'}, {'-', kWarning}, {'F'}, {'-', kFault}}},
                      Case{"MoreEndsThanStarts",
                           {{'W'}, {'-', kWarning}, {'-', kEither}, {'W'}, {'-', kWarning}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brevanto
