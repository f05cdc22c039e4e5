#include "platform/files/ReplaceFile.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScratchDir.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public testing::Test {
protected:
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    const test::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch / "cache";  // not there until something makes it
};

TEST_F(ReplaceFileTest, ThePiecesReplaceTheOldFileInAFolderMadeForThem) {
    const fs::path path = m_dir / "deeper" / "data.bin";
    std::string error;
    ASSERT_TRUE(ReplaceFile(path, {"old"}, error)) << error;
    ASSERT_TRUE(ReplaceFile(path, {"head", std::string_view("\0body", 5)}, error)) << error;
    EXPECT_EQ(Contents(path), std::string("head\0body", 9));
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
}

// A folder where the file should be: refused with a reason, the folder and its contents kept,
// nothing left beside it.
TEST_F(ReplaceFileTest, AFileThatCannotTakeThePlaceOfWhatIsThereIsRefused) {
    const fs::path path = m_dir / "data.bin";
    fs::create_directories(path / "inside");
    std::string error;
    EXPECT_FALSE(ReplaceFile(path, {"data"}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
}

}  // namespace
}  // namespace tb
