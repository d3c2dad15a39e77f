// The MIME database's globs2, subclasses and aliases as anyone may have
// left them: reading them never fails, and every type that comes out of
// the database (for a name, a suffix, a type's parents) is a MIME type
// name, so nothing else can ever reach mimeapps.list.
//
// Input: a file name, then the three files' bytes, each ended by a zero.
#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>

#include "fuzz_support.h"
#include "shell/desktop/mime_database.h"

namespace {

std::string part(std::string &rest) {
    size_t zero = rest.find('\0');
    std::string p = rest.substr(0, zero);
    rest = zero == std::string::npos ? "" : rest.substr(zero + 1);
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string name = in.ConsumeRandomLengthString(32);
    std::string rest = in.ConsumeRemainingBytesAsString();
    static const std::string dir = [] {
        std::string d = fuzz::scratchDir() + "/data";
        std::filesystem::create_directories(d + "/mime");
        setenv("XDG_DATA_HOME", (fuzz::scratchDir() + "/empty").c_str(), 1);
        setenv("XDG_DATA_DIRS", d.c_str(), 1);
        return d;
    }();
    for (const char *file : {"globs2", "subclasses", "aliases"})
        std::ofstream(dir + "/mime/" + file, std::ios::binary | std::ios::trunc) << part(rest);

    std::string problem;
    shell::mime::Database db = shell::mime::Database::load(problem);
    FUZZ_CHECK(problem.empty(), "a regular file was refused: %s", problem.c_str());
    std::vector<std::string> types = db.typesOfName(name);
    for (const std::string &t : db.typesOfSuffix(name)) types.push_back(t);
    for (size_t i = 0, n = types.size(); i < n; i++)
        for (const std::string &t : db.typeAndParents(types[i])) types.push_back(t);
    for (const std::string &t : types) {
        FUZZ_CHECK(shell::mime::validType(t), "not a MIME type: %s", t.c_str());
        FUZZ_CHECK(shell::mime::validType(db.unalias(t)), "an alias to no MIME type: %s", t.c_str());
    }
    return 0;
}
