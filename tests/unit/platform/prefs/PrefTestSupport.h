#pragma once
// Helpers shared by the preference-store tests: a private scratch folder, whole-file reads and
// a raw look into a database that bypasses the store.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScratchDir.h"

namespace tb::test {

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file directly; returns the first column of the last row, or the error text.
inline std::string RawSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        result = "open failed";
    } else {
        auto collect = [](void* out, int columns, char** values, char**) {
            if (columns > 0) *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
            return 0;
        };
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), collect, &result, &error) != SQLITE_OK)
            result = std::string("error: ") + (error ? error : "?");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return result;
}

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// Permission bits do not stop root, and CI runs as root: there the body runs in a child that
// owns `dir` and has become the unprivileged user "nobody". Elsewhere it runs in place.
template <class Body>
void RunUnprivileged(const std::filesystem::path& dir, Body body) {
    if (!RunningAsRoot()) {
        body();
        return;
    }
    auto child = [&] {
        constexpr uid_t kNobody = 65534;
        std::error_code ec;
        if (::chown(dir.c_str(), kNobody, kNobody) != 0) ::_exit(3);
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (::lchown(it->path().c_str(), kNobody, kNobody) != 0) ::_exit(3);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(4);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "3: cannot hand the folder over, 4: cannot drop root";
}

}  // namespace tb::test
