/*
 * Lists the image's fields for reflection and registers the component.
 */
#include "platform/ui/UiImage.h"

namespace tb {

void UiImage::Reflect(TypeBuilder<UiImage>& t) {
    t.Field("color", &UiImage::color);
    t.Field("cornerRadius", &UiImage::cornerRadius);
    t.Field("bevel", &UiImage::bevel);
    t.Field("outlineWidth", &UiImage::outlineWidth);
    t.Field("outlineColor", &UiImage::outlineColor);
    t.Field("shadow", &UiImage::shadow);
    t.Field("raycastTarget", &UiImage::raycastTarget);
    // A property rather than a field, so that the id passes through a check on its way in.
    t.Property<int>(
        "texture", [](UiImage& i) { return static_cast<int>(i.texture()); },
        [](UiImage& i, int id) {
            // Thrown before SetTexture, so a refused id leaves the current texture in place.
            if (id < 0) throw FieldTypeError("a texture id is 0 (none) or more");
            i.SetTexture(static_cast<TextureId>(id));
        });
}

TB_REGISTER_COMPONENT(UiImage)

}  // namespace tb
