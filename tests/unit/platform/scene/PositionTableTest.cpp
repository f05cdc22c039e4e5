// Every value of a parsed document keeps its file, line and column, through the table's growth
// and through copies made of it (template expansion copies whole objects).
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/scene/JsonDocument.h"

namespace tb {
namespace {

// One object a line, all alike but for their numbers, which are fixed-width strings: value k
// of object i sits at line i + 2 and the same column on every line.
std::string Document(int objects) {
    std::string text = "[\n";
    for (int i = 0; i < objects; ++i)
        text += fmt::format("{{\"n\": \"{:05}\", \"list\": [\"{:05}\", true]}}{}\n", i, i, i + 1 < objects ? "," : "");
    return text + "]\n";
}

std::vector<const Json*> ValuesOf(const Json& o) {
    return {&o, &o["n"], &o["list"], &o["list"][0], &o["list"][1]};
}

SourcePos At(const PositionTable& table, const Json& node) {
    const auto pos = table.Find(&node);
    return pos ? *pos : SourcePos{"(none)"};
}

TEST(PositionTable, EveryValueOfALargeDocumentIsFound) {
    // The columns the parser gives the values of one line, from a table too small to grow.
    PositionTable small;
    std::string error;
    const auto one = ParseJsonWithPositions(Document(1), "one.json", small, error);
    ASSERT_TRUE(one) << error;
    std::vector<int> columns;
    for (const Json* v : ValuesOf((*one)[0])) columns.push_back(At(small, *v).column);
    EXPECT_EQ(At(small, (*one)[0]).line, 2);

    for (const int objects : {30, 5000}) {  // 5000 objects: 25001 values, many regrowths
        SCOPED_TRACE(objects);
        PositionTable table;
        const auto doc = ParseJsonWithPositions(Document(objects), "big.json", table, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(table.size(), 1u + 5u * static_cast<std::size_t>(objects));
        EXPECT_EQ(At(table, *doc).line, 1);
        for (int i = 0; i < objects; ++i) {
            const std::vector<const Json*> values = ValuesOf((*doc)[static_cast<std::size_t>(i)]);
            for (std::size_t k = 0; k < values.size(); ++k) {
                ASSERT_EQ(At(table, *values[k]).ToString(), fmt::format("big.json:{}:{}", i + 2, columns[k]))
                    << "value " << k << " of object " << i;
            }
        }
    }
}

TEST(PositionTable, CopiesAndLaterFilesKeepTheirOwnPositions) {
    PositionTable table;
    std::string error;
    const auto a = ParseJsonWithPositions(Document(200), "a.json", table, error);
    const auto b = ParseJsonWithPositions("{\n  \"k\": [true]\n}", "b.json", table, error);
    ASSERT_TRUE(a && b) << error;
    const Json& source = (*a)[150];
    const std::string objectAt = At(table, source).ToString(), listAt = At(table, source["list"][0]).ToString();
    EXPECT_EQ(objectAt.rfind("a.json:152:", 0), 0u) << objectAt;

    // A copy with a key added in front: keys matched out of step still find their source.
    Json copy = Json::object({{"added", 1}});
    for (const auto& [key, value] : source.items()) copy[key] = value;
    table.Mirror(source, copy);
    EXPECT_EQ(At(table, copy).ToString(), objectAt);
    EXPECT_EQ(At(table, copy["list"][0]).ToString(), listAt);
    EXPECT_FALSE(table.Find(&copy["added"]).has_value());

    EXPECT_EQ(At(table, (*b)["k"][0]).file, "b.json");
    EXPECT_EQ(At(table, (*b)["k"][0]).line, 2);
    EXPECT_EQ(At(table, source["list"][0]).ToString(), listAt);  // the first file's entries untouched

    // Setting a held value again moves it; nothing else changes.
    const std::size_t held = table.size();
    table.Set(&(*b)["k"], SourcePos{"c.json", 9, 4});
    EXPECT_EQ(table.size(), held);
    EXPECT_EQ(At(table, (*b)["k"]).ToString(), "c.json:9:4");

    const Json stranger;
    EXPECT_FALSE(table.Find(&stranger).has_value());
    EXPECT_FALSE(PositionTable().Find(&stranger).has_value());
}

}  // namespace
}  // namespace tb
