/*
 * Checks where the game puts its config, data and pictures for a given environment, and how it
 * creates such a folder. The environment is a map handed in through a lookup function, so the real
 * variables of the machine play no part. Only the user-dirs.dirs and folder creation tests touch
 * the disk, inside temporary folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/user_folders.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Environment = std::map<std::string, std::string>;

// The lookup behaves like getenv: null for a variable that is not set, but an empty string for one
// set to nothing, so the cases can tell the two apart.
UserFolders foldersFor(const Environment& env, const fs::path& lastResort = {}) {
    return userFolders(
        [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        lastResort);
}

TEST(UserFolders, XdgVariablesElseTheUsualPlacesUnderHome) {
    const struct {
        Environment env;
        const char *config, *data, *pictures;
    } cases[] = {
        {{{"HOME", "/home/ann"}},
         "/home/ann/.config/velbrisk", "/home/ann/.local/share/velbrisk",
         "/home/ann/Pictures/velbrisk"},
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"},
          {"XDG_PICTURES_DIR", "/pics"}},
         "/cfg/velbrisk", "/d/velbrisk", "/pics/velbrisk"},
        // Empty or relative values are not to be used: the defaults stand.
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/share"},
          {"XDG_PICTURES_DIR", "pics"}},
         "/home/ann/.config/velbrisk", "/home/ann/.local/share/velbrisk",
         "/home/ann/Pictures/velbrisk"},
        // No home at all: nowhere to write but where the variables say.
        {{{"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/velbrisk", "", "/dev-data"},
        {{}, "", "", "/dev-data"},
    };
    for (const auto& c : cases) {
        // The last resort serves for pictures only and is used as it stands, with no "velbrisk"
        // added; without a home or a variable, config and data come out empty.
        const UserFolders f = foldersFor(c.env, "/dev-data");
        EXPECT_EQ(f.config, fs::path(c.config));
        EXPECT_EQ(f.data, fs::path(c.data));
        EXPECT_EQ(f.pictures, fs::path(c.pictures));
    }
}

TEST(UserFolders, ThePicturesFolderTheDesktopNamesInUserDirs) {
    TempFolder config;
    // The config variable points at the temporary folder, so the user-dirs.dirs written there is
    // the one read.
    const Environment env{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", config.path().string()}};
    const struct {
        const char* line;
        const char* pictures;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/ann/Bilder/velbrisk"},
        {"XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots/velbrisk"},
        // The home folder itself means "none": the usual place stands.
        {"XDG_PICTURES_DIR=\"$HOME/\"", "/home/ann/Pictures/velbrisk"},
        {"XDG_PICTURES_DIR=\"Bilder\"", "/home/ann/Pictures/velbrisk"},
        {"# XDG_PICTURES_DIR=\"/srv/x\"", "/home/ann/Pictures/velbrisk"},
    };
    for (const auto& c : cases) {
        // Each case truncates the file, and the temporary stream closes at the end of the
        // statement, so the text is on disk before foldersFor reads it.
        std::ofstream(config.path() / "user-dirs.dirs")
            << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << c.line << "\n";
        EXPECT_EQ(foldersFor(env).pictures, fs::path(c.pictures)) << c.line;
    }
}

TEST(UserFolders, MakesTheFolderForThePlayerOnly) {
    TempFolder tmp;
    const fs::path folder = tmp.path() / "config" / "velbrisk";
    std::string error;
    ASSERT_TRUE(makeUserFolder(folder, error)) << error;
    // Masking with perms::all leaves out the set-id and sticky bits; the rest must be exactly
    // 0700.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(makeUserFolder(folder, error)) << "an existing folder is fine";

    std::ofstream(tmp.path() / "file") << "x";
    // A plain file in the middle of the path cannot become a folder, and the error has to name the
    // path.
    EXPECT_FALSE(makeUserFolder(tmp.path() / "file" / "velbrisk", error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
    // An empty path, which userFolders gives when there is nowhere to write, is refused too.
    EXPECT_FALSE(makeUserFolder({}, error));
}

}  // namespace
