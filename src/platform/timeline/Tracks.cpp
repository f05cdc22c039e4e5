/*
 * Moves objects, switches them and cameras on and off, and fades an image according to a
 * timeline's time. Evaluate works from the given time and the track's own fields and stores
 * nothing in the track, so time can jump either way without replaying what lies between. Keyed
 * tracks sample their arrays and last until the final key; the span tracks compare the time with
 * start and end.
 */
#include "platform/timeline/Tracks.h"

#include <glm/gtc/quaternion.hpp>

namespace tb {

namespace {
// Ascending times make the last key the latest one; with no keys the length is 0.
double LastTime(const Array<float>& times) {
    return times.empty() ? 0.0 : times.items().back();
}
}  // namespace

void TransformTrack::Reflect(TypeBuilder<TransformTrack>& t) {
    t.Field("target", &TransformTrack::target);
    t.Field("times", &TransformTrack::times);
    t.Field("positions", &TransformTrack::positions);
    t.Field("rotations", &TransformTrack::rotations);
}

double TransformTrack::Duration() const {
    return LastTime(times);
}

void TransformTrack::Evaluate(double time) {
    Transform& moved = target->transform();
    if (!positions.empty())
        moved.SetPosition(
            SampleKeys(times.items(), positions.items(), time,
                       [](const glm::vec3& a, const glm::vec3& b, float u) { return glm::mix(a, b, u); }));
    if (!rotations.empty()) {
        // Angles become quaternions before sampling, so slerp turns along one arc instead of
        // blending three angles separately.
        std::vector<glm::quat> keys;
        for (const glm::vec3& e : rotations) keys.push_back(EulerToQuat(e));
        moved.SetRotation(SampleKeys(times.items(), keys, time, [](const glm::quat& a, const glm::quat& b, float u) {
            return glm::slerp(a, b, u);
        }));
    }
}

void ActivationTrack::Reflect(TypeBuilder<ActivationTrack>& t) {
    t.Field("target", &ActivationTrack::target);
    t.Field("start", &ActivationTrack::start);
    t.Field("end", &ActivationTrack::end);
}

void ActivationTrack::Evaluate(double time) {
    // The end is exclusive: with start 2 and end 5 it is on at 2 and off at 5, while end -1 keeps
    // it on from 2 onwards.
    const bool on = time >= start && (end < 0 || time < end);
    if (target->activeSelf() != on) target->SetActive(on);
}

void CameraTrack::Reflect(TypeBuilder<CameraTrack>& t) {
    t.Field("camera", &CameraTrack::camera);
    t.Field("start", &CameraTrack::start);
    t.Field("end", &CameraTrack::end);
}

void CameraTrack::Evaluate(double time) {
    // A negative end is not open-ended here: with the default 0 and 0 no time is inside, so the
    // camera is off.
    const bool on = time >= start && time < end;
    if (camera->enabled() != on) camera->SetEnabled(on);
}

void CameraTrack::Release() {
    // Switches the camera off even if the last evaluated time was inside the span.
    if (camera) camera->SetEnabled(false);
}

void FadeTrack::Reflect(TypeBuilder<FadeTrack>& t) {
    t.Field("image", &FadeTrack::image);
    t.Field("color", &FadeTrack::color);
    t.Field("times", &FadeTrack::times);
    t.Field("alphas", &FadeTrack::alphas);
}

double FadeTrack::Duration() const {
    return LastTime(times);
}

void FadeTrack::Evaluate(double time) {
    Color c = color;
    // Only the copy's alpha is replaced, so the alpha stored in `color` has no effect on the
    // image.
    c.a = SampleKeys(times.items(), alphas.items(), time, [](float a, float b, float u) { return a + (b - a) * u; });
    image->color = c;
}

TB_REGISTER_COMPONENT(TransformTrack)
TB_REGISTER_COMPONENT(ActivationTrack)
TB_REGISTER_COMPONENT(CameraTrack)
TB_REGISTER_COMPONENT(FadeTrack)

}  // namespace tb
