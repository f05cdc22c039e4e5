/*
 * Keeps the player's three graphics choices in fields and cycles them by button. OnEnable fills
 * the fields from the current settings; each button changes one field and calls Apply, which sends
 * all three to the renderer, stores them and redraws the labels.
 */
#include "frontend/GraphicsRow.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/graphics/GraphicsQuality.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace tb {

namespace {
// The button's label is a Text on the child of that name; a row without the child or its Text is
// skipped silently.
void Label(const GameObject& row, const char* button, const std::string& text) {
    const GameObject* child = row.FindChild(button);
    Text* label = child ? child->GetComponent<Text>() : nullptr;
    if (label) label->text = text;
}
}  // namespace

void GraphicsRow::OnEnable() {
    const GraphicsQuality& q = RenderSettings::Quality();
    shadows = q.shadows;
    scale = q.resolutionScale;
    // Until the player picks, the row shows what the renderer chose.
    msaa = q.msaaSamples == kMsaaAuto ? RenderSettings::AppliedQuality().msaaSamples : q.msaaSamples;
    ShowChoices();
}

void GraphicsRow::ShadowsButton() {
    shadows = !shadows;
    Apply();
}

void GraphicsRow::ScaleButton() {
    // NextScale and NextMsaa work from the current value, so OnEnable has to fill the fields
    // before a press can step on from what is in use.
    scale = NextScale(scale);
    Apply();
}

void GraphicsRow::MsaaButton() {
    msaa = NextMsaa(msaa);
    Apply();
}

void GraphicsRow::Apply() {
    // Built from all three fields, since the renderer and the store take the settings as a whole.
    const GraphicsQuality q{shadows, scale, msaa};
    RenderSettings::SetQuality(q);
    StoreGraphicsQuality(q);
    ShowChoices();
}

void GraphicsRow::ShowChoices() {
    Label(gameObject(), "Shadows", shadows ? "SHADOWS ON" : "SHADOWS OFF");
    // Rounded, not cut off, so a product just under a whole number still reads right: 0.75 gives
    // 3D 75%.
    Label(gameObject(), "Scale", fmt::format("3D {}%", std::lround(scale * 100.0f)));
    Label(gameObject(), "Msaa", msaa > 1 ? fmt::format("AA {}X", msaa) : std::string("AA OFF"));
}

void GraphicsRow::Reflect(TypeBuilder<GraphicsRow>& t) {
    t.Field("shadows", &GraphicsRow::shadows);
    t.Field("scale", &GraphicsRow::scale);
    t.Field("msaa", &GraphicsRow::msaa);
    // The applied values have a getter only and ask the renderer at each read, so they can differ
    // from the chosen fields above.
    t.Property<bool>("appliedShadows", [](GraphicsRow&) { return RenderSettings::AppliedQuality().shadows; });
    t.Property<float>("appliedScale", [](GraphicsRow&) { return RenderSettings::AppliedQuality().resolutionScale; });
    t.Property<int>("appliedMsaa", [](GraphicsRow&) { return RenderSettings::AppliedQuality().msaaSamples; });
    t.Op("ShadowsButton", &GraphicsRow::ShadowsButton);
    t.Op("ScaleButton", &GraphicsRow::ScaleButton);
    t.Op("MsaaButton", &GraphicsRow::MsaaButton);
}

TB_REGISTER_COMPONENT(GraphicsRow)

}  // namespace tb
