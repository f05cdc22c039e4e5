#pragma once
// The timeline's track kinds. Keyed tracks take parallel arrays: `times` (ascending seconds)
// and one value per time; between keys the value is interpolated, outside them held.
#include "platform/rig/VirtualCamera.h"
#include "platform/scene/Array.h"
#include "platform/timeline/TimelineTrack.h"
#include "platform/ui/UiImage.h"

namespace tb {

// Moves and turns `target` in world space; `rotations` are Euler degrees (optional).
class TransformTrack : public TimelineTrack {
    TB_COMPONENT_TYPE(TransformTrack)
public:
    Ref<GameObject> target;
    Array<float> times;
    Array<glm::vec3> positions;
    Array<glm::vec3> rotations;
    static void Reflect(TypeBuilder<TransformTrack>& t);
    double Duration() const override;
    void Evaluate(double time) override;
};

// `target` is active from `start` until `end` (open-ended when `end` is negative) and inactive
// outside that span while the timeline plays.
class ActivationTrack : public TimelineTrack {
    TB_COMPONENT_TYPE(ActivationTrack)
public:
    Ref<GameObject> target;
    float start = 0;
    float end = -1;
    static void Reflect(TypeBuilder<ActivationTrack>& t);
    double Duration() const override { return end >= 0 ? end : start; }
    void Evaluate(double time) override;
};

// Shows `camera` (through the camera brain: it is enabled, and so live, from `start` to `end`);
// give it a priority above the gameplay cameras.
class CameraTrack : public TimelineTrack {
    TB_COMPONENT_TYPE(CameraTrack)
public:
    Ref<VirtualCameraBase> camera;
    float start = 0;
    float end = 0;
    static void Reflect(TypeBuilder<CameraTrack>& t);
    double Duration() const override { return end; }
    void Evaluate(double time) override;
    void Release() override;
};

// Fades a full-screen `image` of colour `color` through the keyed `alphas`.
class FadeTrack : public TimelineTrack {
    TB_COMPONENT_TYPE(FadeTrack)
public:
    Ref<UiImage> image;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    Array<float> times;
    Array<float> alphas;
    static void Reflect(TypeBuilder<FadeTrack>& t);
    double Duration() const override;
    void Evaluate(double time) override;
};

}  // namespace tb
