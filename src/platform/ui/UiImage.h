#pragma once
// A filled rectangle: a colour, optionally a texture (a picture or a render target's texture,
// as a mirror shows), and a simple look: rounded corners, a darker lip under the face (bevel),
// an outline and a drop shadow. Scene files and scripts name it "Image".
#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class UiImage : public Component {
    TB_COMPONENT_TYPE_NAMED("Image")
public:
    Color color{1.0f};
    float cornerRadius = 0.0f;  // canvas units; half the shorter side makes a pill or a circle
    float bevel = 0.0f;         // depth of the lip under the face, canvas units
    float outlineWidth = 0.0f;  // canvas units
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float shadow = 0.0f;        // drop shadow offset, canvas units
    bool raycastTarget = true;  // takes touches (and so blocks what lies under it)

    TextureId texture() const { return m_texture; }
    void SetTexture(TextureId t) { m_texture = t; }
    // A camera's picture goes here: until it has one the image draws nothing, so a view just
    // opened never flashes its plain colour.
    void AwaitPicture() { m_awaitsPicture = true; }
    bool waitingForPicture() const { return m_awaitsPicture && m_texture == TextureId::None; }

    static void Reflect(TypeBuilder<UiImage>& t);

private:
    TextureId m_texture = TextureId::None;
    bool m_awaitsPicture = false;
};

}  // namespace tb
