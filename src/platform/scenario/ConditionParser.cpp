/*
 * Parses the conditions used by until and expect. ParseCondition takes the first word and tries it
 * as a keyword; if none matches, the same word is read as the target of a TARGET OP VALUE
 * comparison. The helpers read on from the same cursor and leave later words alone, so that until
 * can still find its time limit.
 */
#include <array>

#include <fmt/format.h>

#include "platform/scenario/LineParser.h"

namespace tb::scenario {
namespace {

// Matches the whole name: `load:banner` loses `load:` and leaves `banner`, which is in the list,
// while `load:` alone or `load:banner2` fails.
bool IsSdkCounter(std::string_view name) {
    if (name == "initialize") return true;
    static constexpr std::array<std::string_view, 4> actions{"load:", "show:", "hide:", "create:"};
    static constexpr std::array<std::string_view, 5> formats{"interstitial", "rewarded", "appopen", "banner", "mrec"};
    for (std::string_view action : actions) {
        if (!name.starts_with(action)) continue;
        std::string_view format = name.substr(action.size());
        for (std::string_view f : formats)
            if (format == f) return true;
    }
    return false;
}

Condition ParsePref(WordCursor& c) {
    std::string key = c.Name("preference key");
    // The two keywords are tried before an operator, so `pref KEY absent` needs no value.
    if (c.TakeKeyword("absent")) return PrefPresence{std::move(key), false};
    if (c.TakeKeyword("present")) return PrefPresence{std::move(key), true};
    CompareOp op = c.Operator();
    return PrefCompare{std::move(key), op, c.NumberWord("preference value")};
}

// SceneIs and TimeScaleIs store no operator, so any other than == has to be refused here rather
// than silently lost.
void TakeEquals(WordCursor& c, std::string_view subject) {
    const Word& word = c.Take("'=='");
    if (word.raw != "==") c.FailBad("operator", word, fmt::format("'{}' is only compared with ==", subject));
}

Condition ParseCount(WordCursor& c, CountKind kind) {
    bool isLog = kind == CountKind::LogLine || kind == CountKind::LogContains;
    const Word& nameWord = c.Take(isLog ? "log text" : kind == CountKind::Event ? "event name" : "sdk counter");
    // A word quoted only in part, such as `load:"banner"`, is refused; a fully quoted or fully
    // bare one passes.
    if (!nameWord.quoted && nameWord.HasQuote()) c.FailBad("name", nameWord, "put the whole name in double quotes");
    // Empty text is allowed for the two log kinds only.
    if (nameWord.text.empty() && !isLog) c.FailBad("name", nameWord, "must not be empty");
    if (kind == CountKind::SdkCounter && !IsSdkCounter(nameWord.text))
        c.FailBad("sdk counter", nameWord,
                  "expected initialize, or load:, show:, hide: or create: followed by interstitial, rewarded, "
                  "appopen, banner or mrec");
    CompareOp op = c.Operator();
    // Counts are whole numbers compared exactly, so `~=` is refused before the count is read.
    if (op == CompareOp::About) c.Fail("bad operator '~=' for a count: expected ==, !=, <, <=, > or >=");
    return CountCompare{kind, nameWord.text, op, c.Count("count")};
}

// `matched` tells a parsed condition from the empty one returned at the end. An unmatched keyword
// takes nothing from the cursor, so the caller can go on with the same word. A matched one is
// final: an error in its arguments is not retried as a target.
Condition ParseKeywordCondition(WordCursor& c, std::string_view keyword, bool& matched) {
    matched = true;
    if (keyword == "pref") return ParsePref(c);
    if (keyword == "active") return ActiveCheck{c.TargetWord("target"), true};
    if (keyword == "inactive") return ActiveCheck{c.TargetWord("target"), false};
    if (keyword == "interactable") return InteractableCheck{c.TargetWord("button target"), true};
    if (keyword == "not-interactable") return InteractableCheck{c.TargetWord("button target"), false};
    if (keyword == "focused") return FocusCheck{c.TargetWord("button target")};
    if (keyword == "scene") {
        TakeEquals(c, keyword);
        return SceneIs{c.Name("scene name")};
    }
    if (keyword == "timescale") {
        TakeEquals(c, keyword);
        return TimeScaleIs{c.NumberWord("time scale")};
    }
    if (keyword == "log") return ParseCount(c, CountKind::LogLine);
    if (keyword == "log-contains") return ParseCount(c, CountKind::LogContains);
    if (keyword == "event") return ParseCount(c, CountKind::Event);
    if (keyword == "sdk") return ParseCount(c, CountKind::SdkCounter);
    matched = false;
    return {};
}

}  // namespace

Condition ParseCondition(WordCursor& c) {
    const Word& first = c.Take("condition");
    if (!first.HasQuote()) {
        bool matched = false;
        Condition condition = ParseKeywordCondition(c, first.raw, matched);
        if (matched) return condition;
    }
    // Type names are PascalCase and a bare component has no value to compare, so a lone
    // lower-case word is a mistyped keyword rather than a target.
    if (IsIdentifier(first.raw) && first.raw[0] >= 'a' && first.raw[0] <= 'z')
        c.Fail(
            fmt::format("unknown condition {}: expected pref, active, inactive, interactable, "
                        "not-interactable, focused, scene, timescale, log, log-contains, event, sdk or TARGET OP VALUE",
                        Shown(first.raw)));
    // Uses the word already taken; the cursor now stands at the operator.
    Target target = c.ToTarget(first, "target");
    CompareOp op = c.Operator();
    return TargetCompare{std::move(target), op, c.Value("value", ValueSlot::Field)};
}

}  // namespace tb::scenario
