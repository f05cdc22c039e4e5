/*
 * Checks at each fixed step whether the watched objects are inside a box, counts the times they
 * leave and holds a safe pose for each. FixedUpdate stores the first pose found inside, MarkSafe
 * renews it and ReturnToSafe goes back to it. Poses are matched to objects by their index in
 * `watch`, so reordering that list at run time would hand an object another's pose. SafePoint
 * reaches the area through the static `instance`.
 */
#include "platform/physics/scene/PlayArea.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void PlayArea::Reflect(TypeBuilder<PlayArea>& t) {
    t.Instance(&PlayArea::instance);
    t.Field("size", &PlayArea::size);
    t.Field("watch", &PlayArea::watch);
    t.Field("onLeave", &PlayArea::onLeave);
    t.Field("leaves", &PlayArea::leaves);
    t.Op("MarkSafe", &PlayArea::MarkSafe);
    t.Op("ReturnToSafe", &PlayArea::ReturnToSafe);
}

void PlayArea::Awake() {
    // The area that woke last is the one SafePoint finds.
    instance = Ref<PlayArea>(this);
}

// The object's rotation and scale play no part, and the faces count as inside: with size 100, an
// offset of 50 is in and 50.1 is out.
bool PlayArea::Contains(const glm::vec3& p) const {
    if (!Finite(p)) return false;
    const glm::vec3 d = glm::abs(p - transform().position());
    return d.x <= 0.5f * size.x && d.y <= 0.5f * size.y && d.z <= 0.5f * size.z;
}

void PlayArea::Remember(Watched& w, const Transform& t) {
    w.position = t.position();
    w.rotation = t.rotation();
    w.known = true;
}

template <class F>
void PlayArea::ForEachInPlay(F&& f) {
    // Only grows, so poses already held survive; new slots start with no safe pose.
    if (m_watched.size() < watch.items().size()) m_watched.resize(watch.items().size());
    for (std::size_t i = 0; i < watch.items().size(); ++i) {
        GameObject* object = watch.items()[i].get();
        if (object && object->activeInHierarchy()) f(*object, m_watched[i]);
    }
}

void PlayArea::MarkSafe() {
    // Before the first step the level may still be putting its player in place.
    if (!m_stepped) return;
    ForEachInPlay([this](GameObject& object, Watched& w) {
        // A pose outside is never one to come back to.
        if (Contains(object.transform().position())) Remember(w, object.transform());
    });
}

void PlayArea::ReturnToSafe() {
    ForEachInPlay([this](GameObject& object, Watched& w) {
        // An object that was never seen inside has no pose to go back to and stays where it is.
        if (!w.known || Contains(object.transform().position())) return;
        object.transform().SetPositionAndRotation(w.position, w.rotation);
        if (auto* body = object.GetComponent<Rigidbody>()) {
            // A move through the transform keeps the body's velocity, so without this the object
            // would fly on from its safe place.
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        Log::Write(fmt::format("{} left the play area; back at its last safe place", object.Path()));
    });
}

void PlayArea::FixedUpdate() {
    ForEachInPlay([this](GameObject& object, Watched& w) {
        const bool inside = Contains(object.transform().position());
        // The first step after an object comes into play is where it was put: safe to return to.
        if (!w.known && inside) Remember(w, object.transform());
        if (inside) {
            w.outside = false;
            return;
        }
        // Counts the crossing, not the steps spent outside: in, out, out, in, out adds 2 to
        // `leaves`.
        if (w.outside) return;
        w.outside = true;
        ++leaves;
        // The flag and the count are set first, so a handler sees the new total. If it calls
        // ReturnToSafe, `outside` is cleared by the next step that finds the object inside.
        onLeave.Invoke();
    });
    m_stepped = true;
}

void SafePoint::OnDisable() {
    if (PlayArea* area = PlayArea::instance.get()) area->MarkSafe();
}

TB_REGISTER_COMPONENT(PlayArea)
TB_REGISTER_COMPONENT(SafePoint)

}  // namespace tb
