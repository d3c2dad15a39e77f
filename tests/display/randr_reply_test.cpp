// The monitors of a RandR reply: whatever count and output numbers the
// server states, only what its data holds is read, and a monitor without
// an area is none.
#include <gtest/gtest.h>

#include <cstring>

#include "x11_randr_reply.h"

namespace {

using display::Monitor;
using display::x11::monitorsInReply;

// One monitor's 24 bytes as the server sends them (name, primary,
// automatic, noutput, x, y, width, height, millimetres), with noutput told
// and `outputs` numbers after it.
std::string monitor(int16_t x, int16_t y, uint16_t w, uint16_t h, bool primary, uint16_t noutput,
                    size_t outputs) {
    char m[24] = {};
    m[4] = primary;
    memcpy(m + 6, &noutput, 2);
    memcpy(m + 8, &x, 2);
    memcpy(m + 10, &y, 2);
    memcpy(m + 12, &w, 2);
    memcpy(m + 14, &h, 2);
    return std::string(m, sizeof m) + std::string(outputs * 4, '\0');
}

struct ReplyCase {
    const char *name;
    std::string data;
    uint32_t count;
    std::vector<Monitor> expected;
};

class RandrReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(RandrReplyTest, ReadsOnlyWhatTheDataHolds) {
    const ReplyCase &c = GetParam();
    std::vector<Monitor> got = monitorsInReply(c.data.data(), c.data.size(), c.count);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].rect.x, c.expected[i].rect.x);
        EXPECT_EQ(got[i].rect.y, c.expected[i].rect.y);
        EXPECT_EQ(got[i].rect.w, c.expected[i].rect.w);
        EXPECT_EQ(got[i].rect.h, c.expected[i].rect.h);
        EXPECT_EQ(got[i].primary, c.expected[i].primary);
    }
}

const std::string kLeft = monitor(0, 0, 1920, 1080, true, 1, 1);
const std::string kRight = monitor(1920, -200, 1280, 1024, false, 2, 2);
const Monitor kLeftMonitor{{0, 0, 1920, 1080}, true};
const Monitor kRightMonitor{{1920, -200, 1280, 1024}, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, RandrReplyTest,
    testing::Values(
        ReplyCase{"TwoMonitors", kLeft + kRight, 2, {kLeftMonitor, kRightMonitor}},
        ReplyCase{"None", "", 0, {}},
        // More monitors told than sent, and more than could ever be.
        ReplyCase{"CountBeyondTheData", kLeft + kRight, UINT32_MAX, {kLeftMonitor, kRightMonitor}},
        // A monitor cut short, its 24 bytes or its outputs.
        ReplyCase{"MonitorCutShort", kLeft + kRight.substr(0, 20), 2, {kLeftMonitor}},
        ReplyCase{"OutputsBeyondTheData", kLeft + monitor(0, 0, 800, 600, false, 65535, 3), 2,
                  {kLeftMonitor}},
        ReplyCase{"NoArea",
                  monitor(0, 0, 0, 1080, true, 0, 0) + monitor(0, 0, 1920, 0, false, 0, 0) + kRight,
                  3, {kRightMonitor}}),
    [](const testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

}  // namespace
