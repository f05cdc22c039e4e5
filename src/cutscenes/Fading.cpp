/*
 * A collider tagged "Player" starts the fade coroutine on entry; the fade itself is a free
 * function that needs only an image, not this component.
 */
#include "cutscenes/Fading.h"

#include "platform/physics/scene/Collider.h"
#include "platform/time/Time.h"

namespace tb {

void Fading::Reflect(TypeBuilder<Fading>& t) {
    t.Field("img", &Fading::img);
}

void Fading::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) StartCoroutine(FadeOut());
}

Task Fading::FadeOut() {
    return FadeImageAway(img);
}

Task FadeImageAway(Ref<UiImage> img) {
    float alpha = 1.0f;
    img->color = Color(0.0f, 0.0f, 0.0f, alpha);
    for (;;) {
        co_await Wait::NextFrame();
        alpha -= Time::deltaTime();
        // With 0.3 s frames the alphas shown are 1, 0.7, 0.4 and 0.1.
        if (alpha < 0.0f) co_return;
        img->color = Color(0.0f, 0.0f, 0.0f, alpha);
    }
}

TB_REGISTER_COMPONENT(Fading)

}  // namespace tb
