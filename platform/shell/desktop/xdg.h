// The freedesktop base directories, read from the environment on every
// call so that a test (or a user's private tree) can move them.
#pragma once

#include <string>
#include <vector>

namespace shell::xdg {

// The user's two folders are empty when neither the variable nor an
// absolute $HOME names them.
std::string dataHome();                  // $XDG_DATA_HOME, else ~/.local/share
std::vector<std::string> dataDirs();     // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
std::string configHome();                // $XDG_CONFIG_HOME, else ~/.config
std::vector<std::string> configDirs();   // $XDG_CONFIG_DIRS, else /etc/xdg
// The names of the running desktop from $XDG_CURRENT_DESKTOP, lower case,
// in their order.
std::vector<std::string> desktops();

}  // namespace shell::xdg
