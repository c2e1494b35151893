// Shortcut resolution on real files: symbolic links and ".desktop" entries of both kinds.
#include "core/files/shell_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_home.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

enum class LinkKind { SymbolicLink, LinkEntry, PlainFile };

// The kind of shortcut to the file "my report.txt" and whether that file exists.
struct LinkCase {
    const char* name;
    LinkKind kind;
    bool targetExists;
};

TEST(ShellLink, LinkTargets) {
    const LinkCase cases[] = {
        {"symbolic link", LinkKind::SymbolicLink, true},
        {"symbolic link, target gone", LinkKind::SymbolicLink, false},
        {"desktop link entry", LinkKind::LinkEntry, true},
        {"desktop link entry, target gone", LinkKind::LinkEntry, false},
        {"plain file", LinkKind::PlainFile, true},
    };
    for (const LinkCase& c : cases) {
        TempHome home;
        const fs::path root = home.path();
        const fs::path target = root / "my report.txt";
        if (c.targetExists) WriteText(target, "report");
        fs::path link = target;
        if (c.kind == LinkKind::SymbolicLink) {
            link = root / "report-link";
            fs::create_symlink("my report.txt", link);
        } else if (c.kind == LinkKind::LinkEntry) {
            link = root / "report.desktop";
            WriteText(link, "[Desktop Entry]\nType=Link\nName=Report\nURL=file://" +
                                (root / "my%20report.txt").string() + "\n");
        }
        const bool plain = c.kind == LinkKind::PlainFile;
        const std::string expected = c.targetExists && !plain ? target.string() : "";
        EXPECT_EQ(GetLinkTarget(link.string()), expected) << c.name;
        EXPECT_EQ(IsShellLink(link.string()), !plain) << c.name;
    }
}

TEST(ShellLink, DesktopEntryFieldsAreRead) {
    TempHome home;
    const fs::path entry = fs::path(home.path()) / "editor.desktop";
    WriteText(entry,
              "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\n"
              "Exec=sh -c \"echo hi\" %F\nPath=/tmp\nIcon=accessories-text-editor\n"
              "[Desktop Action New]\nExec=other\n");
    ShellLinkInfo info;
    EXPECT_FALSE(GetShellLinkInfo("", info));
    ASSERT_TRUE(GetShellLinkInfo(entry.string(), info));
    EXPECT_TRUE(fs::path(info.exeFile).is_absolute());
    EXPECT_EQ(fs::path(info.exeFile).filename().string(), "sh");
    EXPECT_EQ(info.exeArgs, "-c echo hi");
    EXPECT_EQ(info.workDir, "/tmp");
    EXPECT_EQ(info.iconFile, "accessories-text-editor");
    EXPECT_EQ(GetLinkTarget(entry.string()), info.exeFile);
}

}  // namespace
}  // namespace orv
