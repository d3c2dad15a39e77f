// The shell's reading of an [Extensions] command: the caret stands for the
// opened file's name without its suffix.  Kept apart from winopen's main()
// so the replacement can be tried on any command and name.  A header only:
// every .cpp file of this folder is a tool of its own.
#pragma once

#include <windows.h>

#include <string>

namespace shell {

inline bool sameLettersAtoZ(const std::string &a, const std::string &b) {
    return a.size() == b.size() && lstrcmpi(a.c_str(), b.c_str()) == 0;
}

// The text after the last dot of the base name; empty when there is none.
inline std::string suffixOf(const std::string &name) {
    size_t base = name.rfind('/');
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < base) return "";
    return name.substr(dot + 1);
}

// The command with its caret replaced by the file's name without its
// suffix.  Linux names are case-sensitive, so where the caret is followed
// by the file's own suffix in another case (the Associate dialog writes
// "^.DOC" for letter.doc), the whole of "^.DOC" becomes the file's name as
// spelled, and the program gets a name that exists.  A command without a
// caret gets the file's name after a blank.  suffix is suffixOf(file).
inline std::string expandCaret(const std::string &command, const std::string &file,
                               const std::string &suffix) {
    size_t caret = command.find('^');
    if (caret == std::string::npos) return command + " " + file;
    std::string stem = file.substr(0, file.size() - suffix.size() - 1);
    size_t after = caret + 1;
    if (command.compare(after, 1, ".") == 0) {
        size_t end = command.find_first_of(" \t", after + 1);
        if (end == std::string::npos) end = command.size();
        if (sameLettersAtoZ(command.substr(after + 1, end - after - 1), suffix))
            return command.substr(0, caret) + file + command.substr(end);
    }
    return command.substr(0, caret) + stem + command.substr(after);
}

}  // namespace shell
