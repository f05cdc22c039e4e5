/*
 * Reads typed values off the words of a line through one position, m_pos, that only moves forward.
 * Take hands out the next word or fails at the end of the line, and the typed readers convert what
 * it returns. Optional parts look at the next word first and leave it in place when it does not
 * fit. Failures leave by throwing SyntaxError, so a reader that returns has a usable value, and
 * End refuses any words left over.
 */
#include "platform/scenario/WordCursor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

namespace tb::scenario {
namespace {

constexpr const char* operatorList = "==, !=, <, <=, >, >= or ~=";

std::string OrList(std::initializer_list<std::string_view> choices) {
    std::string out;
    std::size_t i = 0;
    for (std::string_view choice : choices) {
        // The last choice gets " or " and those between get a comma: three choices a, b, c become
        // "a, b or c".
        if (i > 0) out += (i + 1 == choices.size()) ? " or " : ", ";
        out += choice;
        ++i;
    }
    return out;
}

// Apart from nan and the infinities, only the first character decides, so `3x` and `-abc` count as
// numeric and get NumberFrom's message about numbers instead of being tried as a target.
bool LooksNumeric(std::string_view raw) {
    if (raw.empty()) return false;
    char c = raw[0];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return true;
    // Not numbers here, but a script writer meant them as numbers, so say so.
    std::string lower(raw);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

}  // namespace

// Joins every word before m_pos, including one just taken. Shown is applied to the joined text, so
// its length limit covers the whole list and not each word.
std::string WordCursor::Consumed() const {
    std::string out;
    for (std::size_t i = 0; i < m_pos && i < m_words.size(); ++i) {
        if (i > 0) out += ' ';
        out += m_words[i].raw;
    }
    return Shown(out);
}

void WordCursor::FailBad(std::string_view what, const Word& word, std::string_view why) const {
    Fail(fmt::format("bad {} {}: {}", what, Shown(word.raw), why));
}

bool WordCursor::TakeKeyword(std::string_view keyword) {
    // Comparing `raw` keeps a quoted "within" from matching, since its quotes are still there. On
    // a mismatch the word stays for the next reader.
    if (AtEnd() || m_words[m_pos].raw != keyword) return false;
    ++m_pos;
    return true;
}

// The reference points into the caller's vector, so it stays good while the cursor moves on, as
// long as that vector lives unchanged.
const Word& WordCursor::Take(std::string_view what) {
    if (AtEnd()) Fail(fmt::format("missing {} after {}", what, Consumed()));
    return m_words[m_pos++];
}

void WordCursor::End() const {
    if (!AtEnd()) Fail(fmt::format("unexpected {} after {}", Shown(m_words[m_pos].raw), Consumed()));
}

std::string WordCursor::Name(std::string_view what, bool allowEmpty) {
    const Word& word = Take(what);
    // Catches quotes around only part of a word, such as ab"c d", where `text` would still hold
    // the quote characters.
    if (!word.quoted && word.HasQuote()) FailBad(what, word, "put the whole name in double quotes");
    if (word.text.empty() && !allowEmpty) Fail(fmt::format("empty {} after {}", what, Consumed()));
    return word.text;
}

Target WordCursor::ToTarget(const Word& word, std::string_view what) const {
    if (word.quoted) FailBad(what, word, "a target is a TypeName or a /Path, not a string");
    std::string error;
    // ParseTarget needs `raw`, because quotes inside a path mark where a name begins and ends.
    std::optional<Target> target = ParseTarget(word.raw, error);
    if (!target) FailBad(what, word, error);
    return std::move(*target);
}

Target WordCursor::TargetWord(std::string_view what) {
    return ToTarget(Take(what), what);
}

Number WordCursor::NumberFrom(const Word& word, std::string_view what) const {
    Number n;
    switch (ParseNumber(word.raw, n)) {
        case NumberStatus::Ok:
            return n;
        case NumberStatus::OutOfRange:
            // FailBad does not return, so this case cannot fall through, and the function needs no
            // return after the last call.
            FailBad(what, word, "number out of range");
        case NumberStatus::Malformed:
            break;
    }
    FailBad(what, word, "expected a decimal number such as 3 or -0.5");
}

Number WordCursor::NumberWord(std::string_view what) {
    return NumberFrom(Take(what), what);
}

int WordCursor::Count(std::string_view what) {
    const Word& word = Take(what);
    Number n = NumberFrom(word, what);
    // Both checks come before AsInt, so 2.5 and -1 are refused before any conversion to int.
    if (!n.isInteger) FailBad(what, word, "expected a whole number");
    if (n.value < 0) FailBad(what, word, "must not be negative");
    return n.AsInt();
}

double WordCursor::Seconds(std::string_view what) {
    const Word& word = Take(what);
    Number n = NumberFrom(word, what);
    if (n.value < 0) FailBad(what, word, "must not be negative");
    // Both ends are allowed: 0 and 3600 pass, 3600.5 fails.
    if (n.value > kMaxSeconds) FailBad(what, word, fmt::format("must be at most {} (an hour)", kMaxSeconds));
    return n.value;
}

double WordCursor::Within(double byDefault) {
    if (!TakeKeyword("within")) return byDefault;
    // Once `within` is taken the time is required, so a line that ends there fails with a missing
    // time limit. The default is returned without a range check.
    return Seconds("time limit");
}

CompareOp WordCursor::Operator() {
    static constexpr std::array<std::pair<std::string_view, CompareOp>, 7> ops{{
        {"==", CompareOp::Equal},
        {"!=", CompareOp::NotEqual},
        {"<", CompareOp::Less},
        {"<=", CompareOp::LessEqual},
        {">", CompareOp::Greater},
        {">=", CompareOp::GreaterEqual},
        {"~=", CompareOp::About},
    }};
    const Word& word = Take("comparison operator");
    // The whole word must match, so the order of `<` and `<=` in the table does not matter, and
    // `==3` written without a blank is refused.
    for (const auto& [text, op] : ops)
        if (word.raw == text) return op;
    FailBad("operator", word, fmt::format("expected {}", operatorList));
}

std::size_t WordCursor::Choice(std::string_view what, std::initializer_list<std::string_view> choices) {
    // The choices are part of the slot name here, so the message for a missing word lists them
    // too.
    const Word& word = Take(fmt::format("{} ({})", what, OrList(choices)));
    std::size_t i = 0;
    for (std::string_view choice : choices) {
        if (word.raw == choice) return i;
        ++i;
    }
    FailBad(what, word, fmt::format("expected {}", OrList(choices)));
}

ScriptValue WordCursor::NumbersFrom(const Word& first, std::string_view what, ValueSlot slot) {
    std::array<double, 4> parts{NumberFrom(first, what).value};
    std::size_t count = 1;
    // A field takes up to three more numbers: `1 2 3` is a vector and `1 2 3 4` a colour, and a
    // fifth number is left unread. An argument stops at one, leaving any further numbers to the
    // caller.
    if (slot == ValueSlot::Field) {
        while (count < parts.size() && !AtEnd() && LooksNumeric(m_words[m_pos].raw)) {
            parts[count++] = NumberFrom(m_words[m_pos], what).value;
            ++m_pos;
        }
    }
    if (count == 3) return Vector3{parts[0], parts[1], parts[2]};
    if (count == 4) return Color4{parts[0], parts[1], parts[2], parts[3]};
    if (count == 2)
        Fail(fmt::format("a vector needs 3 numbers (x y z), a colour 4 (r g b a); got 2 after {}", Consumed()));
    // Parses the first word again because `parts` keeps only the double, while a single value is
    // returned as a full Number.
    return NumberFrom(first, what);
}

ScriptValue WordCursor::Value(std::string_view what, ValueSlot slot) {
    const Word& word = Take(what);
    // The order of these tests decides the type: quotes come first, so "true" and "3" in quotes
    // are strings. Numbers come before targets, so `nan` is reported as a bad number and not read
    // as a type name.
    if (word.quoted) return word.text;
    if (word.raw == "true") return true;
    if (word.raw == "false") return false;
    if (LooksNumeric(word.raw)) return NumbersFrom(word, what, slot);
    if (slot == ValueSlot::Argument) return ToTarget(word, what);
    FailBad(what, word, "expected a number, a \"string\", true, false or a vector x y z");
}

}  // namespace tb::scenario
