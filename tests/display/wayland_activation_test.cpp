// A program's activation token on Wayland: asked for from the chooser's
// surface with the serial of the key that chose the program and the
// program's app ID; a compositor that never answers does not hold up the
// start, which goes without a token.
#include <gtest/gtest.h>

#include <chrono>

#include "support/wayland_in_process.h"

namespace {

using namespace std::chrono;

struct TokenCase {
    const char *name;
    std::string answer;  // the compositor's token; empty: it never answers
};

class ActivationTest : public testing::TestWithParam<TokenCase> {};

TEST_P(ActivationTest, TheTokenComesFromTheChoosingKeyOrNotAtAll) {
    fake::Setup setup;
    setup.activationToken = GetParam().answer;
    fake::InProcess p{setup};
    ASSERT_TRUE(p.backend) << p.error;
    p.window(100, 50);
    ASSERT_TRUE(p.fc.waitFor([](fake::FakeCompositor &c) { return c.keyboard != nullptr; }, 5000));
    uint32_t serial = p.fc.with([](fake::FakeCompositor &c) {
        c.keyboardEnter(c.toplevels()[0]->resource);
        c.key(30, true);  // a
        return c.inputSerial;
    });
    display::Event e;
    bool pressed = false;
    for (int i = 0; i < 100 && !pressed; i++)
        pressed = p.backend->nextEvent(e, 50) && e.kind == display::EventKind::KeyDown;
    ASSERT_TRUE(pressed);
    kernel::Launch launch;
    launch.appId = "org.example.Viewer";
    auto start = steady_clock::now();
    display::HandOff handOff = p.backend->handOff(launch);
    auto took = duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_EQ(handOff.activationToken, GetParam().answer);
    EXPECT_EQ(handOff.startupId, "");
    EXPECT_LT(took.count(), 1000);
    p.fc.with([&](fake::FakeCompositor &c) {
        EXPECT_EQ(c.tokens.size(), 1u);
        if (c.tokens.empty()) return 0;
        const fake::TokenRequest &t = c.tokens[0];
        EXPECT_TRUE(t.committed);
        EXPECT_EQ(t.serial, serial);
        EXPECT_EQ(t.surface, c.toplevels()[0]->resource);
        EXPECT_EQ(t.appId, "org.example.Viewer");
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, ActivationTest,
                         testing::Values(TokenCase{"Answered", "fake-token-1"}, TokenCase{"NeverAnswered", ""}),
                         [](const testing::TestParamInfo<TokenCase> &info) { return std::string(info.param.name); });

}  // namespace
