// The installed applications the desktop offers for a file type, as its
// own choosers list them under "Open With".
#pragma once

#include <string>
#include <vector>

#include "kernel/exec.h"

namespace shell {

// The applications for files of the suffix (without its dot, in any case):
// those of each of its types and of the types they are kinds of, from the
// added associations of the mimeapps.list files, the applications'
// mimeinfo.cache and the entries' own MimeType, less the removed
// associations, read in GLib's order.  Left out: entries that are hidden,
// NoDisplay, not applications, whose TryExec program is missing, and any
// that starts the opener.  Sorted by their Name in the user's language.
// types gets the suffix's own types; empty when the database knows none.
std::vector<kernel::InstalledApplication> applicationsForSuffix(const std::string &suffix,
                                                                std::vector<std::string> &types);

}  // namespace shell
