// The desktop sync on a private freedesktop tree: a small MIME database of
// our own under XDG_DATA_DIRS, the user's mimeapps.list under
// XDG_CONFIG_HOME, WIN.INI beside them.  Our own types are compiled with the
// real update-mime-database into XDG_DATA_HOME.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "kernel/exec.h"
#include "recorder.h"
#include "shell/desktop/desktop_entry.h"
#include "shell/desktop/keyfile.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/mimeapps.h"
#include "shell/desktop/sync.h"
#include "shell/desktop/desktop_commands.h"
#include "shell/desktop/sync_listener.h"
#include "platform/desktop_tree.h"
#include "support/files.h"
#include "support/headless_screen.h"

namespace {

using shell::KeyFile;
using namespace desktop_tree;

// ------------------------------------------------------------ the key file

TEST(KeyFileTest, EditsChangeOnlyTheirLineAndUndoToTheByte) {
    struct Case {
        const char *name, *text;
    } cases[] = {
        {"plain", "# c\n[Default Applications]\na/b=x.desktop\n\n[Other]\nk=v\n"},
        {"no final line break", "[Default Applications]\na/b=x.desktop"},
        {"CRLF", "[Default Applications]\r\na/b=x.desktop\r\n"},
        {"empty", ""},
        {"group without keys", "[Default Applications]\n[Added Associations]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyFile f(c.text);
        bool hadGroup = f.hasGroup("Default Applications");
        f.set("Default Applications", "t/new", "winopen.desktop;");
        f.set("Added Associations", "t/new", "winopen.desktop;");
        EXPECT_EQ(f.value("Default Applications", "t/new"), "winopen.desktop;");
        EXPECT_EQ(KeyFile(f.text()).damage(), "");
        // The old lines are all still there, in their order.
        std::string text = f.text();
        EXPECT_EQ(KeyFile(text).value("Default Applications", "a/b"),
                  KeyFile(c.text).value("Default Applications", "a/b"));
        f.remove("Default Applications", "t/new");
        f.remove("Added Associations", "t/new");
        if (!hadGroup) f.removeIfEmpty("Default Applications");
        if (!KeyFile(c.text).hasGroup("Added Associations")) f.removeIfEmpty("Added Associations");
        EXPECT_EQ(f.text(), c.text);
    }
}

TEST(KeyFileTest, SetReplacesOnlyTheValueAndKeysAreExact) {
    KeyFile f("[G]\n  a/b =  old.desktop ; \nA/B=upper\n");
    f.set("G", "a/b", "new.desktop;");
    EXPECT_EQ(f.text(), "[G]\n  a/b =  new.desktop; \nA/B=upper\n");
    EXPECT_EQ(f.value("G", "A/B"), "upper");
    EXPECT_FALSE(f.value("g", "a/b"));
}

// GLib merges a group that appears twice and lets the last of a key's
// lines count: so do we, for reading and for every edit.
TEST(KeyFileTest, DuplicatesReadAndEditAsTheDesktopReadsThem) {
    const std::string text =
        "[D]\nt/a=first.desktop\nt/b=b1\n[Other]\nk=v\n[D]\nt/a=last.desktop\nt/c=c1\n";
    KeyFile f(text);
    EXPECT_EQ(f.value("D", "t/a"), "last.desktop");
    EXPECT_EQ(f.keys("D"), (std::vector<std::string>{"t/a", "t/b", "t/c"}));
    EXPECT_EQ(f.groups(), (std::vector<std::string>{"D", "Other"}));
    // The line that counts is the one set; a new key joins the group's
    // last appearance.
    f.set("D", "t/a", "winopen.desktop;last.desktop");
    f.set("D", "t/new", "x");
    EXPECT_EQ(f.text(), "[D]\nt/a=first.desktop\nt/b=b1\n[Other]\nk=v\n[D]\nt/a=winopen.desktop;last.desktop\n"
                        "t/c=c1\nt/new=x\n");
    EXPECT_EQ(KeyFile(f.text()).value("D", "t/a"), "winopen.desktop;last.desktop");
    // Removing a key removes every line of it, or an earlier one would
    // count in its place.
    f.remove("D", "t/a");
    EXPECT_FALSE(f.value("D", "t/a"));
    EXPECT_FALSE(KeyFile(f.text()).value("D", "t/a"));
    EXPECT_EQ(f.text(), "[D]\nt/b=b1\n[Other]\nk=v\n[D]\nt/c=c1\nt/new=x\n");
}

// A last line without a line break keeps its every byte, a final "\r"
// included, through an edit after it and its undoing, in this reading and
// in the next one's.
TEST(KeyFileTest, ALastLineWithoutItsBreakComesBackToTheByte) {
    for (const char *text : {"[D]\nt/a=x.desktop\r", "[D]\r\nt/a=x.desktop", "[D]\nt/a=x.desktop"}) {
        SCOPED_TRACE(text);
        KeyFile f(text);
        f.set("Added Associations", "t/a", "winopen.desktop;");
        KeyFile again(f.text());
        EXPECT_EQ(again.value("Added Associations", "t/a"), "winopen.desktop;");
        EXPECT_EQ(again.value("D", "t/a"), KeyFile(text).value("D", "t/a"));
        again.remove("Added Associations", "t/a");
        again.removeIfEmpty("Added Associations");
        EXPECT_EQ(again.text(), text);
    }
}

TEST(KeyFileTest, DamageNamesTheFirstLineTheDesktopRefuses) {
    using namespace std::string_literals;
    struct Case {
        std::string text, damage;
    } cases[] = {
        {"# ok\n\n[G]\nk=v\n", ""},
        {"[G]\r\nk=v", ""},
        {"k=v\n[G]\n", "line 1"},
        {"[G]\njust words\n", "line 2"},
        {"[G]\n[broken\n", "line 2"},
        {"[G]\nk=v\n=v\n", "line 3"},
        {"[G]\nk=v\0w\n"s, "line 2"},
    };
    for (const Case &c : cases) {
        std::string damage = KeyFile(c.text).damage();
        EXPECT_EQ(damage.substr(0, c.damage.size()), c.damage) << c.text;
        EXPECT_EQ(damage.empty(), c.damage.empty()) << c.text;
    }
}

// ------------------------------------------------------------ the database

TEST_F(DesktopSyncTest, GlobsGiveTheTypesTheDatabaseDefines) {
    struct Case {
        const char *name;
        std::vector<std::string> types;
    } cases[] = {
        {"letter.doc", {"application/msword"}},     // the heavier pattern wins
        {"LETTER.DOC", {"application/msword"}},     // without regard to case
        {"a.tar.gz", {"application/x-compressed-tar"}},
        {"a.gz", {"application/gzip"}},
        {"main.C", {"text/x-c++src"}},              // case-sensitive patterns
        {"main.c", {"text/x-csrc"}},
        {"song.ogg", {"audio/ogg", "video/ogg"}},   // shared: content decides
        {"Makefile", {"text/x-makefile"}},          // a literal name
        {"README", {"text/x-readme"}},
        {"notes.abc", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(typesOfName(c.name), c.types) << c.name;
    EXPECT_EQ(typesOfSuffix("C"), (std::vector<std::string>{"text/x-csrc", "text/x-c++src"}));
    EXPECT_EQ(typeAndParents("text/x-readme"),
              (std::vector<std::string>{"text/x-readme", "text/plain"}));
}

TEST_F(DesktopSyncTest, TheUsersDatabaseComesFirstAndItsNoGlobsHidesTheSystems) {
    fs::create_directories(root + "/home/mime");
    putFile(root + "/home/mime/globs2",
            "0:text/x-diff:__NOGLOBS__\n50:text/x-diff:*.diff\n60:text/x-mine:*.text\n");
    EXPECT_EQ(typesOfName("a.patch"), std::vector<std::string>{});
    EXPECT_EQ(typesOfName("a.diff"), std::vector<std::string>{"text/x-diff"});
    EXPECT_EQ(typesOfName("a.text"), std::vector<std::string>{"text/x-mine"});
    // A directory with only the old file still counts, at weight 50.
    fs::remove(root + "/home/mime/globs2");
    putFile(root + "/home/mime/globs", "text/x-old:*.old\n");
    EXPECT_EQ(typesOfName("a.old"), std::vector<std::string>{"text/x-old"});
}

TEST_F(DesktopSyncTest, TheDefaultFollowsTheLookupOrder) {
    EXPECT_EQ(defaultFor("text/plain", "winopen.desktop"), "editor.desktop");
    // Not set anywhere: the installed entries' own types.
    EXPECT_EQ(defaultFor("application/msword", "winopen.desktop"), "writer.desktop");
    // A listed entry that is not installed is passed over, and so is the
    // one we are asked to skip.
    putFile(userList(), "[Default Applications]\ntext/plain=gone.desktop;winopen.desktop;writer.desktop\n");
    EXPECT_EQ(defaultFor("text/plain", "winopen.desktop"), "writer.desktop");
    // The desktop's own file comes before the user's.
    setenv("XDG_CURRENT_DESKTOP", "X-Test:Mine", 1);
    putFile(root + "/config/mine-mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop\n");
    EXPECT_EQ(defaultFor("text/plain", "winopen.desktop"), "editor.desktop");
    EXPECT_EQ(fileDecidingDefault("text/plain"), root + "/config/mine-mimeapps.list");
    // A removed association hides the entry's own type.
    putFile(userList(), "[Removed Associations]\napplication/msword=writer.desktop;\n");
    EXPECT_FALSE(defaultFor("application/msword", "winopen.desktop"));
}

// The older defaults.list of an applications folder counts for defaults
// only, after that folder's mimeapps.list and before the next folder's.
TEST_F(DesktopSyncTest, DefaultsListIsReadWhereTheDesktopReadsIt) {
    putFile(apps("viewer.desktop"), entry("Viewer", "viewer %f", ""));
    fs::create_directories(root + "/home/applications");
    const std::string sysDefaults = apps("defaults.list"), sysList = apps("mimeapps.list"),
                      homeDefaults = root + "/home/applications/defaults.list";
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::string> found;
    } cases[] = {
        {"only in defaults.list", {{sysDefaults, "[Default Applications]\ntext/plain=viewer.desktop;\n"}}, "viewer.desktop"},
        {"the folder's mimeapps.list first",
         {{sysDefaults, "[Default Applications]\ntext/plain=viewer.desktop;\n"},
          {sysList, "[Default Applications]\ntext/plain=editor.desktop;\n"}},
         "editor.desktop"},
        {"an earlier folder's defaults.list before a later mimeapps.list",
         {{homeDefaults, "[Default Applications]\ntext/plain=viewer.desktop;\n"},
          {sysList, "[Default Applications]\ntext/plain=editor.desktop;\n"}},
         "viewer.desktop"},
        {"its other groups are not read", {{sysDefaults, "[Added Associations]\ntext/plain=viewer.desktop;\n"}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(userList(), "");
        for (const std::string &f : {sysDefaults, sysList, homeDefaults}) fs::remove(f);
        for (const auto &[path, text] : c.files) putFile(path, text);
        EXPECT_EQ(defaultFor("text/plain", "winopen.desktop"), c.found);
    }
}

// ------------------------------------------------------------ the sync

TEST_F(DesktopSyncTest, ANativeTypeIsClaimedAndItsPreviousDefaultRecorded) {
    extensions("DOC=forkopen.exe ^.DOC\n");
    shell::sync::Outcome o = sync();
    EXPECT_EQ(o.claimed, std::vector<std::string>{"application/msword"});
    KeyFile after = list();
    EXPECT_EQ(after.value("Default Applications", "application/msword"), "winopen.desktop;");
    EXPECT_EQ(after.value("Added Associations", "application/msword"), "winopen.desktop;");
    EXPECT_EQ(previousDefault("application/msword"), "writer.desktop");
    // The lines that were there are there still, byte for byte, and before ours.
    std::string text = fileBytes(userList());
    EXPECT_EQ(text.rfind("# my choices\n[Default Applications]\ntext/plain = editor.desktop\nimage/png=viewer.desktop;\n", 0), 0u) << text;
    EXPECT_NE(text.find("[Removed Associations]\ntext/html=browser.desktop;\n"), std::string::npos) << text;
    // Again: nothing more to do, nothing written.
    o = sync();
    EXPECT_TRUE(o.claimed.empty());
    EXPECT_EQ(fileBytes(userList()), text);
}

TEST_F(DesktopSyncTest, ASharedTypeStaysClaimedUntilNoSuffixNeedsIt) {
    extensions("TXT=forkopen.exe ^.TXT\nTEXT=notepad ^.TEXT\n");
    sync();
    EXPECT_EQ(list().value("Default Applications", "text/plain"), "winopen.desktop;editor.desktop");
    EXPECT_EQ(list().value("Added Associations", "text/plain"), "winopen.desktop;editor.desktop;");
    extensions("TXT=\nTEXT=notepad ^.TEXT\n");
    EXPECT_TRUE(sync().released.empty());
    EXPECT_EQ(list().value("Default Applications", "text/plain"), "winopen.desktop;editor.desktop");
    extensions("TXT=\nTEXT=\n");
    EXPECT_EQ(sync().released, std::vector<std::string>{"text/plain"});
    EXPECT_EQ(fileBytes(userList()), kUserList);
}

TEST_F(DesktopSyncTest, DeleteGivesEveryLineBackExactly) {
    struct Case {
        const char *name, *text;
    } cases[] = {
        {"the user's file", kUserList},
        {"no file sections", "# only a comment"},
        {"CRLF, no final break", "[Default Applications]\r\napplication/msword=writer.desktop"},
        {"none at all", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(userList(), c.text);
        extensions("DOC=forkopen.exe ^.DOC\nTXT=forkopen.exe ^.TXT\n");
        sync();
        EXPECT_EQ(list().damage(), "");
        EXPECT_EQ(list().value("Default Applications", "application/msword").value_or("").rfind("winopen.desktop;", 0), 0u);
        extensions("DOC=\nTXT=\n");
        sync();
        EXPECT_EQ(fileBytes(userList()), c.text);
        EXPECT_EQ(fileBytes(shell::sync::recordFile()), "");
    }
}

TEST_F(DesktopSyncTest, AChoiceTheUserMadeSinceIsKeptOnDelete) {
    extensions("DOC=forkopen.exe ^.DOC\n");
    sync();
    KeyFile f = list();
    f.set("Default Applications", "application/msword", "mine.desktop;");
    putFile(userList(), f.text());
    extensions("DOC=\n");
    sync();
    EXPECT_EQ(list().value("Default Applications", "application/msword"), "mine.desktop;");
    EXPECT_FALSE(list().value("Added Associations", "application/msword"));
}

TEST_F(DesktopSyncTest, AnUnknownSuffixGetsATypeOfOurOwn) {
    extensions("ABC=forkopen.exe ^.ABC\n");
    EXPECT_EQ(sync().claimed, std::vector<std::string>{"application/x-forkopen-abc"});
    EXPECT_EQ(typesOfName("notes.abc"), std::vector<std::string>{"application/x-forkopen-abc"});
    EXPECT_EQ(typesOfName("NOTES.ABC"), std::vector<std::string>{"application/x-forkopen-abc"});
    EXPECT_EQ(typesOfName("notes.txt"), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(list().value("Default Applications", "application/x-forkopen-abc"), "winopen.desktop;");
    extensions("ABC=\n");
    sync();
    EXPECT_FALSE(fs::exists(root + "/home/mime/packages/forkopen.xml"));
    EXPECT_EQ(typesOfName("notes.abc"), std::vector<std::string>{});
    EXPECT_EQ(fileBytes(userList()), kUserList);
}

TEST_F(DesktopSyncTest, LongAndNonAsciiSuffixesGetTheirOwnTypesToo) {
    extensions("MARKDOWN=forkopen.exe ^.MARKDOWN\nCAF\xC3\x89=forkopen.exe ^.CAF\xC3\x89\n");
    sync();
    EXPECT_EQ(typesOfName("page.markdown"), std::vector<std::string>{"application/x-forkopen-markdown"});
    for (const char *name : {"menu.caf\xC3\xA9", "MENU.CAF\xC3\x89"})
        EXPECT_EQ(typesOfName(name), std::vector<std::string>{"application/x-forkopen-caf_c3_a9"}) << name;
}

// A suffix may hold what a glob reads as a wildcard; its own type must
// still take only the files that end in those very characters.
TEST_F(DesktopSyncTest, WildcardsInASuffixMatchOnlyThemselves) {
    extensions("*=forkopen.exe ^.*\nA?=forkopen.exe ^.A?\nB\\C=forkopen.exe ^.B\\C\n");
    sync();
    struct Case {
        const char *name;
        std::vector<std::string> types;
    } cases[] = {
        {"notes.*", {"application/x-forkopen-_2a"}},
        {"notes.zz", {}},
        {"notes.a?", {"application/x-forkopen-a_3f"}},
        {"notes.ab", {}},
        {"notes.b\\c", {"application/x-forkopen-b_5cc"}},
        {"notes.txt", {"text/plain"}},
    };
    for (const Case &c : cases) EXPECT_EQ(typesOfName(c.name), c.types) << c.name;
}

TEST_F(DesktopSyncTest, OwnTypeNamesAreMimeTypeNames) {
    EXPECT_EQ(shell::sync::ownType("ABC"), "application/x-forkopen-abc");
    EXPECT_EQ(shell::sync::ownType("MARKDOWN"), "application/x-forkopen-markdown");
    EXPECT_EQ(shell::sync::ownType("CAFÉ"), "application/x-forkopen-caf_c3_a9");
    EXPECT_EQ(shell::sync::ownType("A B"), "application/x-forkopen-a_20b");
}

TEST_F(DesktopSyncTest, LaunchableTypesAreNeverClaimed) {
    extensions("SH=forkopen.exe ^.SH\nPY=notepad ^.PY\nDOC=forkopen.exe ^.DOC\n");
    shell::sync::Outcome o = sync();
    EXPECT_EQ(o.claimed, std::vector<std::string>{"application/msword"});
    ASSERT_EQ(o.notes.size(), 2u);
    EXPECT_NE(o.notes[0].find("text/x-python"), std::string::npos) << o.notes[0];
    EXPECT_NE(o.notes[1].find("application/x-shellscript"), std::string::npos) << o.notes[1];
    EXPECT_FALSE(list().value("Default Applications", "application/x-shellscript"));
    // The user hears of each once; the notes stay.
    EXPECT_EQ(o.newlyLeftAlone, (std::vector<std::string>{"PY", "SH"}));
    o = sync();
    EXPECT_EQ(o.notes.size(), 2u);
    EXPECT_TRUE(o.newlyLeftAlone.empty());
    extensions("SH=\nPY=notepad ^.PY\nDOC=forkopen.exe ^.DOC\n");
    sync();
    extensions("SH=forkopen.exe ^.SH\nPY=notepad ^.PY\nDOC=forkopen.exe ^.DOC\n");
    EXPECT_EQ(sync().newlyLeftAlone, std::vector<std::string>{"SH"});
}

TEST_F(DesktopSyncTest, ADesktopsOwnDefaultGetsTheClaimWhereItTakesEffect) {
    setenv("XDG_CURRENT_DESKTOP", "Mine", 1);
    std::string own = root + "/config/mine-mimeapps.list";
    putFile(own, "[Default Applications]\napplication/msword=writer.desktop;\n");
    extensions("DOC=forkopen.exe ^.DOC\n");
    sync();
    EXPECT_EQ(KeyFile(fileBytes(own)).value("Default Applications", "application/msword"),
              "winopen.desktop;writer.desktop;");
    EXPECT_FALSE(list().value("Default Applications", "application/msword"));
    extensions("DOC=\n");
    sync();
    EXPECT_EQ(fileBytes(own), "[Default Applications]\napplication/msword=writer.desktop;\n");
    EXPECT_EQ(fileBytes(userList()), kUserList);
}

TEST_F(DesktopSyncTest, ADamagedListIsLeftAsItIsAndNothingElseChanges) {
    std::string damaged = std::string(kUserList) + "text/x-half-written";
    putFile(userList(), damaged);
    extensions("DOC=forkopen.exe ^.DOC\nABC=forkopen.exe ^.ABC\n");
    shell::sync::Outcome o = shell::sync::run();
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.why.find("line 12"), std::string::npos) << o.why;
    EXPECT_EQ(fileBytes(userList()), damaged);
    EXPECT_FALSE(fs::exists(shell::sync::recordFile()) && !fileBytes(shell::sync::recordFile()).empty());
    EXPECT_FALSE(fs::exists(root + "/home/mime/packages/forkopen.xml"));
}

TEST_F(DesktopSyncTest, AFailedWriteChangesNothingHalfWay) {
    // The desktop's own file takes the default and is written before the
    // user's file, which cannot be written (a folder stands in its place,
    // which fails even for root): the desktop's file, the record and our
    // own type must all be as they were.
    setenv("XDG_CURRENT_DESKTOP", "Mine", 1);
    std::string own = root + "/config/mine-mimeapps.list";
    putFile(own, "[Default Applications]\napplication/msword=writer.desktop;\n");
    fs::remove(userList());
    fs::create_directories(userList());
    extensions("DOC=forkopen.exe ^.DOC\nABC=forkopen.exe ^.ABC\n");
    shell::sync::Outcome o = shell::sync::run();
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.why.find(userList()), std::string::npos) << o.why;
    EXPECT_EQ(fileBytes(own), "[Default Applications]\napplication/msword=writer.desktop;\n");
    EXPECT_EQ(fileBytes(shell::sync::recordFile()), "");
    EXPECT_FALSE(fs::exists(root + "/home/mime/packages/forkopen.xml"));
    EXPECT_EQ(typesOfName("notes.abc"), std::vector<std::string>{});
}

// Another user who could open the sync's lock could hold it and stop every
// sync; a link planted at its name must not make us create a file.
TEST_F(DesktopSyncTest, TheSyncsFolderAndLockAreTheUsersAlone) {
    extensions("DOC=forkopen.exe ^.DOC\n");
    sync();
    std::string dir = root + "/home/forkopen";
    EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir + "/sync.lock").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    fs::remove(dir + "/sync.lock");
    fs::create_symlink(root + "/planted", dir + "/sync.lock");
    extensions("DOC=forkopen.exe ^.DOC\nABC=forkopen.exe ^.ABC\n");
    shell::sync::Outcome o = shell::sync::run();
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.why.find(dir + "/sync.lock"), std::string::npos) << o.why;
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/planted")));
    EXPECT_EQ(list().value("Default Applications", "application/x-forkopen-abc"), std::nullopt);
}

TEST_F(DesktopSyncTest, ReleaseGivesEverythingBack) {
    extensions("DOC=forkopen.exe ^.DOC\nABC=forkopen.exe ^.ABC\nTXT=notepad ^.TXT\n");
    sync();
    shell::sync::Outcome o = shell::sync::release();
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_EQ(o.released.size(), 3u);
    EXPECT_EQ(fileBytes(userList()), kUserList);
    EXPECT_FALSE(fs::exists(root + "/home/mime/packages/forkopen.xml"));
}

// GLib puts an application the user adds before ours, and the desktop
// files may spell a type by an alias: the release takes the opener out of
// every list it is in, and the claim reads the old default under the alias.
TEST_F(DesktopSyncTest, ReleaseFindsTheOpenerWhereverTheDesktopMovedIt) {
    putFile(root + "/sys/mime/aliases", "application/x-msword application/msword\n");
    putFile(userList(), "[Default Applications]\napplication/x-msword=writer.desktop;\n");
    extensions("DOC=forkopen.exe ^.DOC\nTXT=forkopen.exe ^.TXT\n");
    sync();
    EXPECT_EQ(previousDefault("application/msword"), "writer.desktop");
    EXPECT_EQ(list().value("Default Applications", "application/msword"), "winopen.desktop;");
    // The user adds an application in "Open With", as GLib writes it.
    std::string text = fileBytes(userList());
    size_t at = text.rfind("text/plain=winopen.desktop;");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::strlen("text/plain=winopen.desktop;"), "text/plain=kate.desktop;winopen.desktop;");
    putFile(userList(), text);
    shell::sync::Outcome o = shell::sync::release();
    ASSERT_TRUE(o.ok) << o.why;
    EXPECT_EQ(list().value("Added Associations", "text/plain"), "kate.desktop;");
    EXPECT_EQ(fileBytes(userList()).find("winopen.desktop"), std::string::npos) << fileBytes(userList());
}

// A file the sync made and emptied again goes, no lock file stays beside
// the desktop's files, and only a change is told as one.
TEST_F(DesktopSyncTest, ClaimAndReleaseLeaveNoTraceBehind) {
    fs::remove(userList());
    extensions("DOC=forkopen.exe ^.DOC\n");
    EXPECT_EQ(sync().claimed, std::vector<std::string>{"application/msword"});
    EXPECT_TRUE(sync().claimed.empty());
    ASSERT_TRUE(shell::sync::release().ok);
    EXPECT_FALSE(fs::exists(userList()));
    EXPECT_FALSE(fs::exists(root + "/home/forkopen/desktop-claims.list"));
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        std::string name = e.path().filename();
        EXPECT_FALSE(name.size() > 5 && name.substr(name.size() - 5) == ".lock" && name != "sync.lock") << e.path();
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << e.path();
    }
}

// ------------------------------------------------------------ the opener's fallback

TEST(DesktopEntryTest, ExecFieldCodesAsFileManagersExpandThem) {
    TempDir temp("entry");
    std::string dir = temp.path;
    struct Case {
        const char *exec;
        std::vector<std::string> args;
    } cases[] = {
        {"editor %f", {"editor", "/t/my file.txt"}},
        {"editor --new %F", {"editor", "--new", "/t/my file.txt"}},
        {"viewer %u", {"viewer", "file:///t/my%20file.txt"}},
        {"viewer %U %i %c", {"viewer", "file:///t/my%20file.txt", "--icon", "ed-icon", "Ed"}},
        {"editor", {"editor", "/t/my file.txt"}},
        {"\"/opt/my editor/run\" %d %f 100%%", {"/opt/my editor/run", "/t/my file.txt", "100%"}},
        {"sh -c \"echo \\\\$1\" %f", {"sh", "-c", "echo $1", "/t/my file.txt"}},
    };
    for (const Case &c : cases) {
        putFile(dir + "/e.desktop", "[Desktop Entry]\nName=Ed\nIcon=ed-icon\nExec=" + std::string(c.exec) + "\n");
        std::string why;
        EXPECT_EQ(shell::execFor(dir + "/e.desktop", "/t/my file.txt", why), c.args) << c.exec;
    }
    putFile(dir + "/e.desktop", "[Desktop Entry]\nExec=\"open quote %f\n");
    std::string why;
    EXPECT_TRUE(shell::execFor(dir + "/e.desktop", "/t/a", why).empty());
    EXPECT_NE(why.find("Exec"), std::string::npos);
}

TEST_F(DesktopSyncTest, TheOpenerStartsThePreviousDefaultForAFileWithoutCommand) {
    if (!getenv("FORKOPEN_BUILD")) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
    recorder::Directory dir;
    dir.addRecorder("editor");
    unsetenv("DISPLAY");
    extensions("TXT=forkopen.exe ^.TXT\n");
    sync();
    std::string readme = dir.path() + "/README", other = dir.path() + "/notes.text";
    putFile(readme, "plain words\n");
    putFile(other, "plain words\n");
    for (const std::string &file : {readme, other}) {
        auto [code, errors] = runTool("winopen", {file});
        EXPECT_EQ(code, 0) << errors;
    }
    std::vector<recorder::Record> runs = dir.waitFor(2);
    std::set<std::string> opened;
    for (const auto &r : runs) {
        EXPECT_EQ(r.program, "editor");
        opened.insert(r.args.empty() ? "" : r.args.back());
    }
    EXPECT_EQ(opened, (std::set<std::string>{readme, other}));
    // A file of no claimed type still gets today's message.
    putFile(dir.path() + "/x.gz", "\x1f\x8b");
    auto [code, errors] = runTool("winopen", {dir.path() + "/x.gz"});
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find("No association for \".gz\" files"), std::string::npos) << errors;
}

// The fallback starts the previous default as the button menu starts an
// application: a terminal program in the user's terminal, in its Path;
// and a default the desktop had only from a defaults.list is found.
TEST_F(DesktopSyncTest, TheOpenersFallbackStartsAsTheDesktopWould) {
    if (!getenv("FORKOPEN_BUILD")) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
    std::string found, spelling;
    if (kernel::findProgram("xdg-terminal-exec", found, spelling) == 0)
        GTEST_SKIP() << "xdg-terminal-exec is installed and would be the terminal";
    recorder::Directory dir;
    dir.addRecorder("x-terminal-emulator");
    dir.addRecorder("viewer");
    unsetenv("DISPLAY");
    std::string folder = root + "/home";
    putFile(apps("editor.desktop"), entry("Editor", "editor --wait %F", "text/plain;") + "Terminal=true\nPath=" + folder + "\n");
    extensions("TXT=forkopen.exe ^.TXT\n");
    sync();
    std::string readme = dir.path() + "/README";
    putFile(readme, "plain words\n");
    auto [code, errors] = runTool("winopen", {readme});
    EXPECT_EQ(code, 0) << errors;
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, "x-terminal-emulator");
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"-e", "editor", "--wait", readme}));
    EXPECT_EQ(runs[0].info["cwd"], folder);

    // Claimed again from scratch, over a desktop whose only default for
    // the type is in a defaults.list.
    extensions("");
    sync();
    putFile(userList(), "");
    putFile(apps("viewer.desktop"), entry("Viewer", "viewer %f", ""));
    putFile(apps("defaults.list"), "[Default Applications]\ntext/plain=viewer.desktop\n");
    extensions("TXT=forkopen.exe ^.TXT\n");
    sync();
    EXPECT_EQ(previousDefault("text/plain"), "viewer.desktop");
    std::string notes = dir.path() + "/notes.text";
    putFile(notes, "plain words\n");
    auto [viewerCode, viewerErrors] = runTool("winopen", {notes});
    EXPECT_EQ(viewerCode, 0) << viewerErrors;
    runs = dir.waitFor(2);
    std::set<std::string> programs;
    for (const auto &r : runs) programs.insert(r.program + " " + (r.args.empty() ? "" : r.args.back()));
    EXPECT_EQ(programs, (std::set<std::string>{"x-terminal-emulator " + readme, "viewer " + notes}));
}

// A script comes to the opener only because text/plain, a type it is a
// kind of, was claimed: its suffix's command (its interpreter, say) is not
// run, the editor the desktop had is.  And a previous default that would
// start the opener again is refused, not started.
TEST_F(DesktopSyncTest, TheOpenerNeverRunsAScriptNorStartsItself) {
    if (!getenv("FORKOPEN_BUILD")) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
    recorder::Directory dir;
    dir.addRecorder("editor");
    dir.addRecorder("runner");
    unsetenv("DISPLAY");
    extensions("TXT=forkopen.exe ^.TXT\nPY=runner ^.PY\nSH=runner ^.SH\n");
    sync();
    std::string script = dir.path() + "/notes.py", shell = dir.path() + "/notes.sh";
    putFile(script, "print('ran')\n");
    putFile(shell, "echo ran\n");
    for (const std::string &file : {script, shell}) {
        auto [code, errors] = runTool("winopen", {file});
        EXPECT_EQ(code, 0) << errors;
    }
    std::vector<recorder::Record> runs = dir.waitFor(2);
    ASSERT_EQ(runs.size(), 2u);
    for (const auto &r : runs) EXPECT_EQ(r.program, "editor") << (r.args.empty() ? "" : r.args.back());

    putFile(apps("editor.desktop"), entry("Editor", dir.path() + "/winopen %F", "text/plain;"));
    putFile(dir.path() + "/README", "words\n");
    auto [code, errors] = runTool("winopen", {dir.path() + "/README"});
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find("starts winopen itself"), std::string::npos) << errors;

    // A default that is no desktop-file ID, though a file of that name is
    // in an applications folder, is no program of the same name either.
    extensions("");
    sync();
    putFile(apps("runner"), entry("Runner", "runner %f", ""));
    putFile(userList(), "[Default Applications]\ntext/plain=runner\n");
    extensions("TXT=forkopen.exe ^.TXT\n");
    sync();
    ASSERT_EQ(previousDefault("text/plain"), "runner");
    auto [idCode, idErrors] = runTool("winopen", {dir.path() + "/README"});
    EXPECT_EQ(idCode, 1);
    EXPECT_NE(idErrors.find("runner, the desktop's application for text/plain files, is not installed"), std::string::npos)
        << idErrors;
    EXPECT_EQ(dir.records().size(), 2u) << "only the editor's two runs";
}

// A desktop that caches the associations (KDE's) has its cache built
// again after a sync that claimed or gave back a type: by the newer
// builder where both are installed, by none when none is, and not after
// a sync that changed nothing.  winopen names the builder it started
// before it ends, which is the moment a start would show.
TEST_F(DesktopSyncTest, AChangeRebuildsTheCacheOfADesktopThatKeepsOne) {
    if (!getenv("FORKOPEN_BUILD")) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
    {
        // The recorders need the system's tools beside them on PATH.
        recorder::Directory bare;
        std::string file, spelling;
        if (kernel::findProgram("kbuildsycoca6", file, spelling) == 0 ||
            kernel::findProgram("kbuildsycoca5", file, spelling) == 0)
            GTEST_SKIP() << "this machine has its own " << file << ", which the recorders cannot stand in for";
    }
    struct Case {
        std::vector<std::string> installed;
        std::string builder;  // the one started; "" for none
    };
    for (const Case &c : {Case{{}, ""}, Case{{"kbuildsycoca5"}, "kbuildsycoca5"},
                          Case{{"kbuildsycoca5", "kbuildsycoca6"}, "kbuildsycoca6"}}) {
        SCOPED_TRACE(c.builder.empty() ? "none installed" : c.builder);
        recorder::Directory dir;
        for (const std::string &b : c.installed) dir.addRecorder(b);
        // The builder winopen says it started, from its line on standard error.
        auto told = [](const std::string &errors) {
            size_t end = errors.find(" rebuilds the desktop's cache\n");
            if (end == std::string::npos) return std::string();
            size_t start = errors.rfind("winopen: ", end);
            return errors.substr(start + 9, end - start - 9);
        };
        auto builders = [&](size_t count) {
            std::vector<std::string> seen;
            for (const recorder::Record &r : c.builder.empty() ? dir.records() : dir.waitFor(count)) {
                seen.push_back(r.program);
                EXPECT_EQ(r.args, std::vector<std::string>{});
            }
            return seen;
        };

        extensions("DOC=forkopen.exe ^.DOC\n");
        auto [code, errors] = runTool("winopen", {"--sync"});
        EXPECT_EQ(code, 0) << errors;
        EXPECT_NE(errors.find("claimed application/msword"), std::string::npos) << errors;
        EXPECT_EQ(told(errors), c.builder) << errors;
        EXPECT_EQ(builders(1), c.builder.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.builder});

        auto [sameCode, sameErrors] = runTool("winopen", {"--sync"});
        EXPECT_EQ(sameCode, 0) << sameErrors;
        EXPECT_EQ(told(sameErrors), "") << sameErrors;

        extensions("");
        auto [releaseCode, releaseErrors] = runTool("winopen", {"--sync"});
        EXPECT_EQ(releaseCode, 0) << releaseErrors;
        EXPECT_NE(releaseErrors.find("released application/msword"), std::string::npos) << releaseErrors;
        EXPECT_EQ(told(releaseErrors), c.builder) << releaseErrors;
        EXPECT_EQ(builders(2).size(), c.builder.empty() ? 0u : 2u);
        EXPECT_EQ(fileBytes(userList()), kUserList);
    }
}

TEST_F(DesktopSyncTest, TheSwitchTurnsTheSyncOffAndWininiStartsIt) {
    if (!getenv("FORKOPEN_BUILD")) GTEST_SKIP() << "FORKOPEN_BUILD is not set";
    // Turned off after a claim: what was claimed is given back.
    extensions("DOC=forkopen.exe ^.DOC\n");
    sync();
    putFile(profilePath(), "[windows]\nDesktopSync=off\n[Extensions]\nDOC=forkopen.exe ^.DOC\n");
    auto [offCode, offErrors] = runTool("winopen", {"--sync"});
    EXPECT_EQ(offCode, 0);
    EXPECT_NE(offErrors.find("every type it had claimed was given back"), std::string::npos) << offErrors;
    EXPECT_EQ(fileBytes(userList()), kUserList);
    putFile(profilePath(), "[windows]\nDesktopSync=off\n[Extensions]\nDOC=forkopen.exe ^.DOC\n");
    auto [code, errors] = runTool("winopen", {"--sync"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(errors.find("the desktop sync is off"), std::string::npos) << errors;
    EXPECT_EQ(fileBytes(userList()), kUserList);
    // winini's change is held by the same switch: the sync it starts says
    // so (the output ends when the sync does) and changes nothing.
    auto [setCode, setErrors] = runTool("winini", {"set", "Extensions", "TXT", "forkopen.exe ^.TXT"});
    EXPECT_EQ(setCode, 0);
    EXPECT_NE(setErrors.find("the desktop sync is off"), std::string::npos) << setErrors;
    EXPECT_EQ(fileBytes(userList()), kUserList);

    putFile(profilePath(), "[Extensions]\n");
    EXPECT_EQ(runTool("winini", {"set", "Extensions", "DOC", "forkopen.exe ^.DOC"}).first, 0);
    // The sync runs beside winini, which does not wait for it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!list().value("Default Applications", "application/msword") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(list().value("Default Applications", "application/msword"), "winopen.desktop;");
}

// ------------------------------------------------------------ the listener

TEST_F(DesktopSyncTest, TheBroadcastForExtensionsStartsTheSyncBesideTheProgram) {
    recorder::Directory dir;
    dir.addRecorder("winopen");
    HeadlessScreen screen;
    // A sync that cannot start says so at once, on standard error: that is
    // the moment a wrong start would show.
    shell::listen(dir.path() + "/no-such-winopen");
    testing::internal::CaptureStderr();
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, (LPARAM) "windows");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, (LPARAM) "Extensions");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no-such-winopen was not found"), std::string::npos);

    shell::listen(dir.path() + "/winopen");
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, (LPARAM) "Extensions");
    std::vector<recorder::Record> runs = dir.waitFor(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"--sync", "--from-dialog"}));
    // The window is the shell's, hidden: nothing of it is on the screen.
    EXPECT_TRUE(screen.screen->windows().empty());
}

TEST_F(DesktopSyncTest, OnlyTheUsersOwnProfileIsFollowedByTheDesktop) {
    putFile(profilePath(), "[Extensions]\n");
    putFile(root + "/test.ini", "[Extensions]\n");
    fs::create_symlink(profilePath(), root + "/link.ini");
    struct Case {
        const char *wininiRelative;  // nullptr: unset
        bool follows;
    } cases[] = {
        {nullptr, true}, {"/config/win.ini", true}, {"/link.ini", true}, {"/test.ini", false}, {"/missing.ini", false},
    };
    for (const Case &c : cases) {
        if (c.wininiRelative)
            setenv("WININI", (root + c.wininiRelative).c_str(), 1);
        else
            unsetenv("WININI");
        EXPECT_EQ(shell::followsThisProfile(), c.follows) << (c.wininiRelative ? c.wininiRelative : "unset");
    }
}

}  // namespace
