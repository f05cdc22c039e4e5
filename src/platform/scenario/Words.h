#pragma once
// Splits one script line into words: blanks separate words, double quotes group (with \" and
// \\ escapes) and '#' outside quotes ends the line. Quotes may also sit inside a word, as in
// the path /"Level 1"/Door, so a word keeps its text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::scenario {

struct Word {
    std::string raw;      // as written, quotes and escapes included
    std::string text;     // decoded when the whole word is one string, else raw
    bool quoted = false;  // the whole word is one "string"
    bool HasQuote() const { return raw.find('"') != std::string::npos; }
};

bool IsBlank(char c);

// The words of `line`, or nothing with `error` set (an unterminated string, a bad escape).
std::optional<std::vector<Word>> SplitWords(std::string_view line, std::string& error);

// Decodes the string starting at the quote at line[pos]; moves pos past its closing quote.
// Nothing with `error` set when it is unterminated or holds an unknown escape.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos, std::string& error);

// A word for a message: quoted with '...' and cut short when very long.
std::string Shown(std::string_view word);

}  // namespace tb::scenario
