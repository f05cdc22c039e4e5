/*
 * Cuts a script line into words and prepares words for messages. SplitWords walks the line once
 * and hands each quote it meets to ReadQuoted, which decodes the string and moves the shared
 * position past it. Blanks and '#' inside a string therefore never end a word.
 */
#include "platform/scenario/Words.h"

#include <fmt/format.h>

namespace tb::scenario {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Shown(std::string_view word) {
    // A long line must not turn into a longer message, and control bytes reach a terminal only
    // as \xNN.
    constexpr std::size_t maxShown = 60;
    std::string out = "'";
    for (char c : word.substr(0, maxShown)) {
        // Without the cast, bytes from 0x80 up could be negative and be escaped as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            out += fmt::format("\\x{:02x}", byte);
        else
            out += c;
    }
    return out + (word.size() > maxShown ? "...'" : "'");
}

std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos, std::string& error) {
    std::size_t start = pos;
    std::string text;
    // Starts after the opening quote. `pos` itself changes only on success, so on failure it still
    // marks where the string began.
    for (std::size_t i = pos + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return text;
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to escape, so the string is reported as
            // unterminated.
            if (i + 1 >= line.size()) break;
            char next = line[i + 1];
            if (next != '"' && next != '\\') {
                error = fmt::format("unknown escape '\\{}' in string {} (only \\\" and \\\\ are escapes)", next,
                                    Shown(line.substr(start)));
                return std::nullopt;
            }
            text.push_back(next);
            ++i;
            continue;
        }
        text.push_back(c);
    }
    error = fmt::format("unterminated string {}", Shown(line.substr(start)));
    return std::nullopt;
}

std::optional<std::vector<Word>> SplitWords(std::string_view line, std::string& error) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Word word;
        std::size_t start = i;
        int strings = 0;
        bool onlyString = true;
        // A '#' ends a word even without a blank before it: `ab#c` gives `ab`, and the outer loop
        // then stops.
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
            if (line[i] != '"') {
                onlyString = false;
                ++i;
                continue;
            }
            std::optional<std::string> text = ReadQuoted(line, i, error);
            if (!text) return std::nullopt;
            word.text = std::move(*text);
            ++strings;
        }
        word.raw = std::string(line.substr(start, i - start));
        // Two strings side by side, "a""b", are not one string, so `text` falls back to `raw`
        // below instead of keeping just the last part.
        word.quoted = onlyString && strings == 1;
        if (!word.quoted) word.text = word.raw;
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace tb::scenario
