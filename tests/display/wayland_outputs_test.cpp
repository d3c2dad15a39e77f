// The outputs' sizes and scales are not waited for when the connection
// opens, but the DPI and the screen that the layer first asks for are
// theirs all the same.
#include <gtest/gtest.h>

#include "support/wayland_in_process.h"

namespace {

struct OutputsCase {
    const char *name;
    std::vector<fake::OutputInfo> outputs;
    int dpi, screenW, screenH;
};

class OutputsTest : public testing::TestWithParam<OutputsCase> {};

TEST_P(OutputsTest, FirstAnswersAreTheOutputs) {
    fake::Setup setup;
    setup.outputs = GetParam().outputs;
    fake::InProcess p{setup};
    ASSERT_TRUE(p.backend) << p.error;
    EXPECT_EQ(p.backend->dpi(), GetParam().dpi);
    EXPECT_EQ(p.backend->screenWidth(), GetParam().screenW);
    EXPECT_EQ(p.backend->screenHeight(), GetParam().screenH);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputsTest,
    testing::Values(
        OutputsCase{"ScaleOne", {{1280, 1024, 1}}, 96, 1280, 1024},
        OutputsCase{"ScaleTwo", {{2560, 1600, 2}}, 192, 2560, 1600},
        // The largest scale wins; the screen is the first output's, on it.
        OutputsCase{"ScalesOneAndThree", {{1024, 768, 1}, {3840, 2160, 3}}, 288, 3072, 2304},
        OutputsCase{"NoOutput", {}, 96, 1024, 768}),
    [](const testing::TestParamInfo<OutputsCase> &info) { return std::string(info.param.name); });

}  // namespace
