/*
 * Exposes a label's settings to scenes by name, with both alignments written as words. Each
 * alignment has one function that turns the enum into a word and one that turns a word back, and
 * the properties in Reflect join the two.
 */
#include "platform/ui/Text.h"

namespace tb {

namespace {
std::string AlignName(TextAlign a) {
    return a == TextAlign::Left ? "Left" : a == TextAlign::Right ? "Right" : "Center";
}

TextAlign AlignFrom(const std::string& s) {
    if (s == "Left") return TextAlign::Left;
    // Both spellings are accepted, but AlignName gives back "Center", so a value read after
    // writing "Centre" differs from the text written.
    if (s == "Center" || s == "Centre") return TextAlign::Center;
    if (s == "Right") return TextAlign::Right;
    throw FieldTypeError("alignment is \"Left\", \"Center\" or \"Right\", got \"" + s + "\"");
}

std::string VerticalName(VerticalAlign a) {
    return a == VerticalAlign::Top ? "Top" : a == VerticalAlign::Bottom ? "Bottom" : "Middle";
}

// The words differ from the horizontal ones: the centre is "Middle" here, and "Center" throws.
// Case matters too.
VerticalAlign VerticalFrom(const std::string& s) {
    if (s == "Top") return VerticalAlign::Top;
    if (s == "Middle") return VerticalAlign::Middle;
    if (s == "Bottom") return VerticalAlign::Bottom;
    throw FieldTypeError("verticalAlignment is \"Top\", \"Middle\" or \"Bottom\", got \"" + s + "\"");
}
}  // namespace

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    // An unknown word throws before the assignment, so the label keeps its previous alignment.
    t.Property<std::string>(
        "alignment", [](Text& x) { return AlignName(x.alignment); },
        [](Text& x, const std::string& s) { x.alignment = AlignFrom(s); });
    t.Property<std::string>(
        "verticalAlignment", [](Text& x) { return VerticalName(x.verticalAlignment); },
        [](Text& x, const std::string& s) { x.verticalAlignment = VerticalFrom(s); });
    t.Field("bold", &Text::bold);
    t.Field("wrap", &Text::wrap);
    t.Field("bestFit", &Text::bestFit);
    t.Field("minFontSize", &Text::minFontSize);
    t.Field("shadow", &Text::shadow);
    t.Field("raycastTarget", &Text::raycastTarget);
}

TB_REGISTER_COMPONENT(Text)

}  // namespace tb
