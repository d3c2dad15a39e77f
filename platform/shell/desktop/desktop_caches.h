// The desktops that read the associations through a cache of their own,
// built from mimeapps.list and the desktop entries: KDE's, which its
// kbuildsycoca tool builds.  Without a rebuild such a desktop goes on
// opening files as it did before the sync.
#pragma once

#include <string>

namespace shell {

// Starts the cache's builder where one is installed, kbuildsycoca6 else
// kbuildsycoca5, on its own: nobody waits for it.  Its name; empty when
// none is installed (the search on PATH is all that costs) or it could
// not be started.
std::string refreshDesktopCaches();

}  // namespace shell
