// FoldCharacter: a letter and its other cases become one character, as
// Unicode's simple case folding says (É and é are é, Σ, σ and ς are σ,
// ẞ is ß), so that a first letter typed in either case finds a label
// written in the other.  Nothing else changes: é is not e.
#include <windows.h>

#include <algorithm>

#include "kernel/case_fold.h"

DWORD FoldCharacter(DWORD character) {
    const kernel::Folding *end = kernel::kFoldings + kernel::kFoldingCount;
    const kernel::Folding *at = std::lower_bound(
        kernel::kFoldings, end, character, [](const kernel::Folding &f, DWORD c) { return f.from < c; });
    return at != end && at->from == character ? at->to : character;
}
