#include "platform/files/ReplaceFile.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tb {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir =
            fs::temp_directory_path() /
            ("tb-replace-file-" +
             std::to_string(std::hash<std::string>{}(testing::UnitTest::GetInstance()->current_test_info()->name())));
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    fs::path m_dir;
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
