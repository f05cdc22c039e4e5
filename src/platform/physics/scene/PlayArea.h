#pragma once
// The box a level can be played in. A watched object outside it (over the rim, fallen below
// the ground, or with a pose that is no number) fires `onLeave` once, and again only after it
// has been inside once more. `ReturnToSafe` puts whatever is outside back where it last stood
// safely: its pose at the first physics step, or at the latest `MarkSafe` (a checkpoint passed).
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Array.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class PlayArea : public Component {
    TB_COMPONENT_TYPE(PlayArea)
public:
    static void Reflect(TypeBuilder<PlayArea>& t);
    static inline Ref<PlayArea> instance;

    glm::vec3 size{100.0f, 100.0f, 100.0f};  // centred on the object, world axes
    Array<Ref<GameObject>> watch;
    SceneEvent onLeave;
    int leaves = 0;  // how often something has left, for scripts and the log

    bool Contains(const glm::vec3& worldPoint) const;
    void MarkSafe();
    void ReturnToSafe();

    void Awake() override;
    void FixedUpdate() override;

private:
    struct Watched {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        bool known = false;  // a safe pose is held
        bool outside = false;
    };
    static void Remember(Watched& w, const Transform& t);
    // f(object, its slot) for each watched object that is in play (alive and active).
    template <class F>
    void ForEachInPlay(F&& f);
    std::vector<Watched> m_watched;
    bool m_stepped = false;
};

// Marks the play area's safe poses when its object is switched off: a mission checkpoint that
// has been passed and gives way to the next.
class SafePoint : public Component {
    TB_COMPONENT_TYPE(SafePoint)
public:
    void OnDisable() override;
};

}  // namespace tb
