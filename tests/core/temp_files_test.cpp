// The temporary files and folders of the data folder: their names, contents and modes.
#include "core/files/temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_home.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a
// missing path fails every mode check.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(TempFiles, TempFileNameReservesAStemInTheDataFolder) {
    TempHome home;
    const std::string first = TempFileName("OV_", "html");
    const std::string second = TempFileName("OV_", "html");
    EXPECT_NE(first, second);
    const fs::path path(first);
    // home.path() ends with a slash, so one is added to the parent path before the two are
    // compared.
    EXPECT_EQ(path.parent_path().string() + "/", home.path());
    EXPECT_TRUE(path.filename().string().starts_with("~OV"));
    EXPECT_EQ(path.extension().string(), ".html");
    // Only a name is handed out; no file with the requested extension exists yet, but an empty
    // .tmp file with the same stem does, which keeps the stem from being handed out twice.
    EXPECT_FALSE(fs::exists(path));
    fs::path reserved = path;
    reserved.replace_extension(".tmp");
    ASSERT_TRUE(fs::is_regular_file(reserved));
    EXPECT_EQ(fs::file_size(reserved), 0u);
}

TEST(TempFiles, AFileIsNewWithItsBytesAndForTheUserAlone) {
    TempHome home;
    const std::string first = CreateTempFile("OV_", ".html", "<p>one</p>");
    const std::string second = CreateTempFile("OV_", ".html", "<p>one</p>");
    EXPECT_NE(first, second);
    const std::string name = fs::path(first).filename().string();
    EXPECT_EQ(fs::path(first).parent_path().string() + "/", home.path());
    EXPECT_TRUE(name.starts_with("~OV_")) << name;
    EXPECT_TRUE(name.ends_with(".html")) << name;
    // The random part must be exactly as long as the six X of the pattern.
    EXPECT_EQ(name.size(), std::string("~OV_XXXXXX.html").size());
    EXPECT_EQ(TempHome::ReadFile(first), "<p>one</p>");
    // 0600 lets only the owner read and write the file.
    EXPECT_EQ(ModeOf(first), 0600u);
}

TEST(TempFiles, AFolderIsNewEmptyAndForTheUserAlone) {
    TempHome home;
    const std::string folder = CreateTempFolder("OV_");
    // The folder path ends with a slash, so its own name is the filename of its parent_path.
    ASSERT_TRUE(folder.ends_with('/'));
    EXPECT_TRUE(fs::path(folder).parent_path().filename().string().starts_with("~OV_"));
    EXPECT_TRUE(fs::is_empty(folder));
    // 0700 lets only the owner list, enter and change the folder.
    EXPECT_EQ(ModeOf(folder), 0700u);
    // A second call must never return the folder that already exists.
    EXPECT_NE(CreateTempFolder("OV_"), folder);
}

}  // namespace
}  // namespace orv
