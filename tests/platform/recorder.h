// Recorder programs for the tests of starting programs: small scripts in a
// temporary directory put first on PATH.  Each run of one writes down its
// arguments and the conditions it runs in (session, standard input, open
// descriptors, ignored signals, the launcher's hand-off variables), so a
// test can check what really arrived.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "support/files.h"

namespace recorder {

struct Record {
    std::string program;                      // the script's file name
    std::vector<std::string> args;            // argv[1] on
    std::map<std::string, std::string> info;  // pid, cwd, sid, stdin, fds, sigign, handoff
};

// Writes the arguments NUL-separated (any byte but NUL may be in one), then
// the facts, then renames the facts file into place, so a record that can
// be seen is complete.  "ls /proc/self/fd" lists the descriptors of a child
// of the script, which the script's own close-on-exec ones do not reach:
// 0 to 2 and ls's own directory, 3, are all a clean start leaves.
const char kScript[] = R"sh(#!/bin/sh
at="$RECORD_DIR/record.$$"
printf '%s\0' "$@" > "$at.args"
{
  echo "program ${0##*/}"
  echo "argc $#"
  echo "pid $$"
  echo "cwd $PWD"
  echo "sid $(cut -d' ' -f6 /proc/$$/stat)"
  echo "stdin $(readlink /proc/$$/fd/0)"
  echo "fds $(ls /proc/self/fd | sort -n | tr '\n' ' ')"
  echo "sigign $(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)"
  echo "handoff ${XDG_ACTIVATION_TOKEN-none} ${DESKTOP_STARTUP_ID-none}"
} > "$at.tmp"
mv "$at.tmp" "$at.info"
)sh";

class Directory {
public:
    Directory() {
        const char *path = getenv("PATH");
        savedPath_ = path ? path : "/usr/bin:/bin";
        setenv("PATH", (path_ + ":/usr/bin:/bin").c_str(), 1);
        setenv("RECORD_DIR", path_.c_str(), 1);
    }
    ~Directory() {
        setenv("PATH", savedPath_.c_str(), 1);
    }

    const std::string &path() const { return path_; }

    void addRecorder(const std::string &name) { addFile(name, kScript, 0755); }

    void addFile(const std::string &name, const std::string &content, mode_t mode) {
        std::string file = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
        chmod(file.c_str(), mode);
    }

    std::vector<Record> records() const {
        std::vector<Record> out;
        for (const auto &entry : std::filesystem::directory_iterator(path_)) {
            std::string name = entry.path().string();
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".info") == 0)
                out.push_back(read(name.substr(0, name.size() - 5)));
        }
        return out;
    }

    // Waits, up to a bound, for the started programs to write their records:
    // they are processes of their own, so there is nothing to pump.
    std::vector<Record> waitFor(size_t count) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<Record> found = records();
        while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            found = records();
        }
        EXPECT_EQ(found.size(), count) << "programs that recorded a run";
        return found;
    }

private:
    static Record read(const std::string &base) {
        Record record;
        std::ifstream info(base + ".info");
        std::string line;
        while (std::getline(info, line)) {
            size_t blank = line.find(' ');
            record.info[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
        }
        record.program = record.info["program"];
        std::ifstream argsFile(base + ".args", std::ios::binary);
        std::stringstream all;
        all << argsFile.rdbuf();
        std::string bytes = all.str();
        int argc = std::atoi(record.info["argc"].c_str());
        size_t at = 0;
        for (int i = 0; i < argc; i++) {
            size_t end = bytes.find('\0', at);
            record.args.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        return record;
    }

    TempDir temp_{"recorder"};
    std::string path_ = temp_.path;
    std::string savedPath_;
};

}  // namespace recorder
