// The tests' main: GoogleTest's, in a home of the tests' own.  A test that
// sets off the desktop sync (a write of [Extensions], a started winopen)
// must write the desktop's files there, never into the tester's own
// mimeapps.list and MIME database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
    const char *build = getenv("FORKOPEN_BUILD");
    std::string home = std::string(build ? build : std::filesystem::temp_directory_path().c_str()) + "/test-home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/.local/share");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
