/*
 * Checks lexical path handling for both systems on whichever one runs the tests: the style is
 * passed explicitly, so Windows rules are tested on POSIX and the reverse. Inputs are plain
 * strings and need not exist on disk. Clean is table-driven, while the volume and Join cases are
 * written out one by one.
 */
#include "sdk/common/filepath/filepath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sdk::filepath::Style;

struct CleanCase {
  Style style;
  std::string in;
  std::string want;
};

TEST(FilePath, Clean) {
  // A volume is set apart before ".." is resolved. In \\server\share\x\..\..\y the volume is
  // \\server\share; the first ".." removes x, the second has nothing left to remove and is
  // dropped, which leaves \y after the volume.
  const CleanCase cases[] = {
      {Style::kPosix, "", "."},
      {Style::kPosix, "a//b/", "a/b"},
      {Style::kPosix, "/a/./b/../c", "/a/c"},
      {Style::kPosix, "/../a", "/a"},
      {Style::kPosix, "../../a", "../../a"},
      {Style::kPosix, "a/..", "."},
      {Style::kPosix, "//", "/"},
      {Style::kPosix, "./.nimbo", ".nimbo"},
      {Style::kPosix, "a\\b", "a\\b"},  // a backslash is part of a POSIX name
      {Style::kWindows, "", "."},
      {Style::kWindows, "a/b\\\\c/", "a\\b\\c"},
      {Style::kWindows, "C:\\Users\\kim\\..\\lee\\.\\.nimbo", "C:\\Users\\lee\\.nimbo"},
      {Style::kWindows, "C:/Users/kim/", "C:\\Users\\kim"},
      {Style::kWindows, "C:\\..\\..\\a", "C:\\a"},  // nothing above a drive's root
      {Style::kWindows, "C:..\\a", "C:..\\a"},      // relative to the drive's directory
      {Style::kWindows, "C:", "C:."},
      {Style::kWindows, "c:\\", "c:\\"},
      {Style::kWindows, "\\a\\..\\b", "\\b"},
      {Style::kWindows, "\\\\server\\share\\x\\..\\..\\y", "\\\\server\\share\\y"},
      {Style::kWindows, "//server/share/dir/", "\\\\server\\share\\dir"},
      {Style::kWindows, "\\\\server\\share", "\\\\server\\share"},
      {Style::kWindows, "\\\\server", "\\server"},  // no share: no UNC volume
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdk::filepath::Clean(c.in, c.style), c.want)
        << (c.style == Style::kWindows ? "windows " : "posix ") << c.in;
  }
}

TEST(FilePath, VolumeName) {
  EXPECT_EQ(sdk::filepath::VolumeNameLength("C:\\x", Style::kWindows), 2u);
  // The length covers both names and the separators before them: 2 + 4 + 1 + 5 = 12. An empty
  // share name, as in the next case, makes it no volume at all.
  EXPECT_EQ(sdk::filepath::VolumeNameLength("\\\\host\\share\\x", Style::kWindows), 12u);
  EXPECT_EQ(sdk::filepath::VolumeNameLength("\\\\host\\\\x", Style::kWindows), 0u);
  // A drive is a letter, so a digit before the colon does not count.
  EXPECT_EQ(sdk::filepath::VolumeNameLength("1:\\x", Style::kWindows), 0u);
  EXPECT_EQ(sdk::filepath::VolumeNameLength("C:\\x", Style::kPosix), 0u);
}

TEST(FilePath, Join) {
  // With nothing but empty elements the result stays empty, unlike Clean, which turns "" into ".".
  EXPECT_EQ(sdk::filepath::Join({"", ""}, Style::kWindows), "");
  EXPECT_EQ(sdk::filepath::Join({"", ".halvex"}, Style::kWindows), ".halvex");
  EXPECT_EQ(sdk::filepath::Join({"C:\\Users\\kim", ".nimbo", "config.json"}, Style::kWindows),
            "C:\\Users\\kim\\.nimbo\\config.json");
  // HOMEDRIVE and HOMEPATH as Windows sets them.
  EXPECT_EQ(sdk::filepath::Join({"C:"
                                 "\\Users\\kim",
                                 ".nimbo"},
                                Style::kWindows),
            "C:\\Users\\kim\\.nimbo");
  // No separator goes in after a bare drive: C:\dir would name the drive's root instead of its
  // current directory.
  EXPECT_EQ(sdk::filepath::Join({"C:", "dir"}, Style::kWindows), "C:dir");
  EXPECT_EQ(sdk::filepath::Join({"\\\\srv\\home\\", "kim"}, Style::kWindows), "\\\\srv\\home\\kim");
  EXPECT_EQ(sdk::filepath::Join({"/h/", "plugins", "orbiq/"}, Style::kPosix), "/h/plugins/orbiq");
  EXPECT_EQ(sdk::filepath::Join({"/h", "a\\b"}, Style::kPosix), "/h/a\\b");
}

}  // namespace
