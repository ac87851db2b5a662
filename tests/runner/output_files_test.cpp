/*
 * Checks that outputs opened through one OutputFiles object take effect together at commit(), and
 * that replacing a file leaves links, permissions and devices as they were. Each test compares the
 * contents of its own ScratchFolder afterwards.
 */
#include "runner/files/output_files.h"

#include <gmock/gmock.h>

#include "scratch_folder.h"

namespace Vitrane::Runner {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::Pair;

TEST(OutputFiles, NothingChangesUntilAllAreCommitted) {
    const Testing::ScratchFolder folder;
    folder.write("old", "before");
    {
        OutputFiles files;
        files.open(folder / "old")("after");
        files.open(folder / "new")("after");
        // Linux fails each write to /dev/full for lack of space, and that has to surface here,
        // without waiting for commit().
        EXPECT_THROW(files.open("/dev/full")("no room"), InputError);
    }
    // The object is gone without a commit(), so neither new text nor a leftover temporary file may
    // show.
    EXPECT_THAT(folder.contents(), ElementsAre(Pair("old", "before")));
}

TEST(OutputFiles, ReplacingKeepsLinksPermissionsAndDevices) {
    const Testing::ScratchFolder folder;
    folder.write("file", "before");
    const auto permissions = fs::perms::owner_all | fs::perms::group_read;
    fs::permissions(folder / "file", permissions);
    fs::create_symlink("file", folder / "link");

    OutputFiles files;
    files.open(folder / "link")("after");
    files.open("/dev/null")("anything");
    files.commit();

    EXPECT_THAT(folder.contents(), ElementsAre(Pair("file", "after"), Pair("link", "after")));
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(fs::status(folder / "file").permissions(), permissions);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace Vitrane::Runner
