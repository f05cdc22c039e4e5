#pragma once
// Reads the words of one line in order, one typed slot at a time. Every reader throws
// SyntaxError with a reason that names the offending word, or the words before a missing one.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/ScenarioScript.h"
#include "platform/scenario/Words.h"

namespace tb::scenario {

struct SyntaxError {
    std::string reason;
};

// Which kinds a value slot takes: operation arguments are single values or objects, fields
// may be vectors or colours but never objects.
enum class ValueSlot { Argument, Field };

class WordCursor {
public:
    explicit WordCursor(const std::vector<Word>& words) : m_words(words) {}

    bool AtEnd() const { return m_pos >= m_words.size(); }
    // Consumes the next word when it is exactly the unquoted `keyword`.
    bool TakeKeyword(std::string_view keyword);
    // `what` names the slot in messages, without an article: "frame count".
    const Word& Take(std::string_view what);
    // The word taken last; only after a Take.
    const Word& Last() const { return m_words[m_pos - 1]; }

    std::string Name(std::string_view what, bool allowEmpty = false);
    Target TargetWord(std::string_view what);
    Target ToTarget(const Word& word, std::string_view what) const;
    Number NumberWord(std::string_view what);
    int Count(std::string_view what);  // a whole number >= 0
    // A number of seconds, 0 to kMaxSeconds: a script never waits longer than that at a time.
    static constexpr int kMaxSeconds = 3600;
    double Seconds(std::string_view what);
    double Within(double byDefault);  // an optional `within S`
    CompareOp Operator();
    ScriptValue Value(std::string_view what, ValueSlot slot);
    // The index in `choices` of the next word.
    std::size_t Choice(std::string_view what, std::initializer_list<std::string_view> choices);
    // Fails when words are left over.
    void End() const;

    [[noreturn]] void Fail(std::string reason) const { throw SyntaxError{std::move(reason)}; }
    [[noreturn]] void FailBad(std::string_view what, const Word& word, std::string_view why) const;

private:
    std::string Consumed() const;
    Number NumberFrom(const Word& word, std::string_view what) const;
    ScriptValue NumbersFrom(const Word& first, std::string_view what, ValueSlot slot);

    const std::vector<Word>& m_words;
    std::size_t m_pos = 0;
};

}  // namespace tb::scenario
