// The run-time loader every optional library goes through: all slots
// filled, or none of the library kept and the reason said.
#include "kernel/library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(OpenLibrary, FillsEverySlotOrKeepsNothingAndSaysWhy) {
    std::string why;
    decltype(&strlen) length = nullptr;
    int (*compare)(const char *, const char *) = nullptr;
    void *libc = kernel::openLibrary("libc.so.6", RTLD_NOW | RTLD_LOCAL,
                                     {{"strlen", &length}, {"strcmp", &compare}}, why);
    ASSERT_NE(libc, nullptr) << why;
    EXPECT_EQ(length("abc"), 3u);
    EXPECT_EQ(compare("a", "a"), 0);
    dlclose(libc);

    // Each case's reason names what is missing.
    struct Case {
        const char *library, *function, *missing;
    } cases[] = {{"libforkopen-absent.so.9", "strlen", "libforkopen-absent.so.9"},
                 {"libc.so.6", "forkopen_absent_function", "forkopen_absent_function"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        void *slot = nullptr;
        why.clear();
        EXPECT_EQ(kernel::openLibrary(c.library, RTLD_NOW | RTLD_LOCAL, {{c.function, &slot}}, why),
                  nullptr);
        EXPECT_EQ(slot, nullptr);
        EXPECT_NE(why.find(c.missing), std::string::npos) << why;
    }
}

}  // namespace
