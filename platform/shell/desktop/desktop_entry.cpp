// The Exec key of a desktop entry: the value's escapes, then the quoting of
// its arguments, then the field codes.
#include "shell/desktop/desktop_entry.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "shell/caret.h"
#include "shell/desktop/desktop_file.h"
#include "shell/desktop/keyfile.h"

namespace shell {

std::string unescapeValue(const std::string &v) {
    std::string out;
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        char c = v[++i];
        switch (c) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps both characters, so a \" in an Exec value reaches splitExecWords
        // with its backslash and is an ordinary character inside quotes.
        default: out += '\\'; out += c;
        }
    }
    return out;
}

std::string fileUrl(const std::string &path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Unsigned, because isalnum takes no negative character and the shift must give an index from
    // 0 to 15: é in UTF-8 is C3 A9 and becomes %C3%A9.
    for (unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::optional<KeyFile> readEntry(const std::string &entryPath, std::string &why) {
    desktop_file::Text t = desktop_file::read(entryPath);
    if (t.refused()) why = t.why;
    if (!t.exists) why = entryPath + " does not exist";
    // why is tested as well as set, so callers must pass it empty: text left from an earlier
    // failure would refuse a readable entry.
    if (!why.empty()) return std::nullopt;
    return KeyFile(std::move(t.text));
}

bool runsOpener(const std::string &entryPath) {
    std::string why;
    std::optional<KeyFile> entry = readEntry(entryPath, why);
    if (!entry) return false;
    auto words = splitExecWords(unescapeValue(entry->value("Desktop Entry", "Exec").value_or("")));
    if (!words || words->empty()) return false;
    const std::string &program = words->front().text;
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole word is the name: winopen
    // and /usr/bin/winopen both match.
    std::string name = program.substr(program.rfind('/') + 1);
    return name == "winopen";
}

std::vector<std::string> execFor(const std::string &entryPath, const std::string &file,
                                 std::string &why) {
    std::optional<KeyFile> read = readEntry(entryPath, why);
    if (!read) return {};
    const KeyFile &entry = *read;
    std::string exec = unescapeValue(entry.value("Desktop Entry", "Exec").value_or(""));
    std::optional<std::vector<ExecWord>> words = splitExecWords(exec);
    if (!words || words->empty()) {
        why = entryPath + " has no Exec line that can be run";
        return {};
    }
    std::vector<std::string> args;
    bool gaveFile = false;
    for (const ExecWord &w : *words) {
        // A quoted word goes in as it stands, so a "%f" in quotes does not set gaveFile.
        if (w.quoted) {
            args.push_back(w.text);
            continue;
        }
        // A code that is a whole word may give one word, several or none.
        if (w.text == "%i") {
            std::string icon = entry.value("Desktop Entry", "Icon").value_or("");
            // --icon is added only together with a value; alone it would stand before an argument
            // that is no icon.
            if (!icon.empty()) args.insert(args.end(), {"--icon", icon});
            continue;
        }
        // Codes are replaced after the split, so blanks in the file's name cannot break an
        // argument: --open=%f with /tmp/a b stays one word.
        std::string out;
        bool dropped = false;
        for (size_t i = 0; i < w.text.size(); i++) {
            if (w.text[i] != '%' || i + 1 == w.text.size()) {
                out += w.text[i];
                continue;
            }
            char code = w.text[++i];
            switch (code) {
            case 'f': case 'F': out += file; gaveFile = true; break;
            case 'u': case 'U': out += fileUrl(file); gaveFile = true; break;
            case 'c': out += localizedValue(entry, "Name"); break;
            case 'k': out += entryPath; break;
            case '%': out += '%'; break;
            // Two characters mean the code is the whole word, which is then left out; in a longer
            // word only the code vanishes, so x%n gives x.
            default: dropped = w.text.size() == 2;  // %d %D %n %N %v %m and unknown ones
            }
        }
        if (!dropped) args.push_back(out);
    }
    // A line that gave the file nowhere gets it last. The result is thus empty only on failure,
    // which is how start() in applications.cpp recognises one.
    if (!gaveFile) args.push_back(file);
    return args;
}

namespace {

// The user's language as the desktop reads it: LC_ALL, else LC_MESSAGES,
// else LANG; nothing for C and POSIX.
std::string messagesLocale() {
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *v = std::getenv(name);
        // The first variable that is set and not empty decides, even when it says C: LC_ALL=C
        // gives no language although LANG is de_DE.
        if (v && *v) return std::strcmp(v, "C") == 0 || std::strcmp(v, "POSIX") == 0 ? "" : v;
    }
    return "";
}

}  // namespace

// The keys run from the most exact to the plain one: Name with sr_RS.UTF-8@latin gives
// Name[sr_RS@latin], Name[sr_RS], Name[sr@latin], Name[sr], Name. An empty locale gives Name
// alone.
std::vector<std::string> localeKeys(const std::string &key, const std::string &locale) {
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding never counts.
    std::string lang = locale, country, modifier;
    if (size_t at = lang.find('@'); at != std::string::npos) {
        modifier = lang.substr(at + 1);
        lang.erase(at);
    }
    // The modifier has to be cut off before this, because the erase runs to the end and would take
    // it along with the encoding.
    if (size_t dot = lang.find('.'); dot != std::string::npos) lang.erase(dot);
    if (size_t bar = lang.find('_'); bar != std::string::npos) {
        country = lang.substr(bar + 1);
        lang.erase(bar);
    }
    std::vector<std::string> keys;
    auto add = [&](const std::string &l) { keys.push_back(key + "[" + l + "]"); };
    if (!lang.empty()) {
        if (!country.empty() && !modifier.empty()) add(lang + "_" + country + "@" + modifier);
        if (!country.empty()) add(lang + "_" + country);
        if (!modifier.empty()) add(lang + "@" + modifier);
        add(lang);
    }
    keys.push_back(key);
    return keys;
}

std::string localizedValue(const KeyFile &entry, const std::string &key) {
    // The first key the entry has wins, so the order of localeKeys is the order of preference.
    for (const std::string &k : localeKeys(key, messagesLocale()))
        if (auto v = entry.value("Desktop Entry", k)) return unescapeValue(*v);
    return "";
}

}  // namespace shell
