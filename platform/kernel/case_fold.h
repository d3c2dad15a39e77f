// Unicode's simple case folding, as a table the build writes from the
// Unicode data files (case_folding.cmake): one row for every character
// that folds to another, in the order of the characters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernel {

struct Folding {
    uint32_t from, to;
};

extern const Folding kFoldings[];
extern const size_t kFoldingCount;

}  // namespace kernel
