// A vehicle's knock: a body thrown at a wall thuds once when the blow is hard enough (however it
// bounces); a soft touch, or any blow with the sound muted, makes no sound.
#include <gtest/gtest.h>

#include "driving/VehicleSound.h"
#include "platform/audio/scene/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

struct Thrown {
    int thuds = 0;
};

// A 1000 kg box thrown at `speed` m/s into a wall, with the sound volume at `effects`.
Thrown ThrowAtWall(float speed, float effects) {
    Time::Reset();
    Log::SetEcho(false);
    World world;
    PhysicsSystem physics(world);
    AudioSystem audio(world, TB_SOURCE_DIR "/assets/audio", true);
    AudioSystem::SetEffectsVolume(effects);
    physics.world().SetGravity(glm::vec3(0));
    GameObject::Create("Wall").AddComponent<BoxCollider>().size = {1, 10, 10};
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({-3, 0, 0});
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(1000);
    car.AddComponent<BoxCollider>().size = {2, 1, 1};
    auto& knocks = car.AddComponent<AudioSourceComponent>();
    auto& impact = car.AddComponent<ImpactSound>();
    impact.clip = {"impact.wav", audio.Clip("impact.wav")};
    world.Frame(Time::kFixedDeltaTime);
    body.SetVelocity({speed, 0, 0});
    Thrown out;
    for (int i = 0; i < 40; ++i) {
        world.Frame(Time::kFixedDeltaTime);
        out.thuds = std::max(out.thuds, knocks.playingOneShots());
    }
    return out;
}

TEST(ImpactSound, AHardBlowThudsOnceAndASoftTouchIsSilent) {
    struct Case {
        float speed, effects;
        int thuds;
    };
    for (const Case& c : {Case{0.5f, 1, 0}, Case{6, 1, 1}, Case{15, 1, 1}, Case{6, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, sound volume " << c.effects);
        EXPECT_EQ(ThrowAtWall(c.speed, c.effects).thuds, c.thuds);
    }
}

}  // namespace
}  // namespace tb
