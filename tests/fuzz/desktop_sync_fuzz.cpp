// A whole desktop sync in a scratch tree, over a user's mimeapps.list as
// anyone may have left it and any set of associated suffixes: the record
// and the files agree after the sync (every type the record claims gives
// the opener first, as default and as added association, unless the user's
// file was one the desktop refuses, when nothing changes), and the release
// gives the file back to the byte and leaves no record.
//
// Input: a byte whose bits pick suffixes the database knows, then the
// user's mimeapps.list.
#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>

#include "fuzz_support.h"
#include "shell/desktop/keyfile.h"
#include "shell/desktop/sync.h"

namespace {

namespace fs = std::filesystem;

// Suffixes of the scratch database's types; none is ours, so no sync runs
// update-mime-database.
const char *const kSuffixes[] = {"doc", "txt", "gz", "png", "html", "ogg", "sh", "c"};

const std::string &tree() {
    static const std::string root = [] {
        std::string r = fuzz::scratchDir() + "/tree";
        fs::create_directories(r + "/sys/mime");
        fs::create_directories(r + "/config");
        fs::create_directories(r + "/home");
        std::ofstream(r + "/sys/mime/globs2") << "50:application/msword:*.doc\n50:text/plain:*.txt\n"
                                                 "50:application/gzip:*.gz\n50:image/png:*.png\n"
                                                 "50:text/html:*.html\n50:audio/ogg:*.ogg\n50:video/ogg:*.ogg\n"
                                                 "50:application/x-shellscript:*.sh\n50:text/x-csrc:*.c:cs\n";
        std::ofstream(r + "/sys/mime/subclasses") << "application/x-shellscript application/x-executable\n";
        std::ofstream(r + "/sys/mime/aliases") << "application/x-gzip application/gzip\n";
        setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (r + "/home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (r + "/sys").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (r + "/etc").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint8_t pick = in.ConsumeIntegral<uint8_t>();
    std::string list = in.ConsumeRemainingBytesAsString();
    const std::string &root = tree();
    std::string user = root + "/config/mimeapps.list", record = shell::sync::recordFile();
    std::string extensions = "[Extensions]\n";
    for (int i = 0; i < 8; i++)
        if (pick & (1 << i)) extensions += std::string(kSuffixes[i]) + "=forkopen.exe ^." + kSuffixes[i] + "\n";
    fuzz::useProfile(extensions);
    std::ofstream(user, std::ios::binary | std::ios::trunc) << list;
    fs::remove(record);

    shell::sync::Outcome o = shell::sync::run();
    bool damaged = !shell::KeyFile(list).damage().empty();
    if (!o.ok) {
        FUZZ_CHECK(fuzz::readFile(user) == list, "a failed sync changed the file: %s", o.why.c_str());
        FUZZ_CHECK(damaged, "the sync failed on a file the desktop reads: %s", o.why.c_str());
        return 0;
    }
    shell::KeyFile after(fuzz::readFile(user)), claims(fuzz::readFile(record));
    for (const std::string &type : claims.groups()) {
        if (!claims.value(type, "DefaultFile")) continue;
        for (const char *group : {"Default Applications", "Added Associations"})
            FUZZ_CHECK(after.value(group, type).value_or("").rfind("winopen.desktop;", 0) == 0,
                       "[%s] %s does not give the opener first", group, type.c_str());
        FUZZ_CHECK(!claims.value(type, "State"), "the record of %s is not settled", type.c_str());
    }
    o = shell::sync::release();
    FUZZ_CHECK(o.ok, "the release failed: %s", o.why.c_str());
    FUZZ_CHECK(fuzz::readFile(user) == list, "the release did not give the file back");
    FUZZ_CHECK(!fs::exists(record), "the release left a record");
    return 0;
}
