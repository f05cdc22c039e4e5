#include <gtest/gtest.h>

#include <memory>

#include "frontend/BgScript.h"
#include "frontend/SfxManager.h"
#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"

namespace tb {
namespace {

// What differs between the music and the click component.
struct Music {
    using Type = BgScript;
    static Ref<BgScript>& Instance() { return BgScript::Bginstance; }
    static constexpr Ref<GameObject> BgScript::*kSlider = &BgScript::musicSlider;
    static void Apply(BgScript& c) { c.SetVolume(); }
    static float Applied(const BgScript& c) { return c.volMusic; }
};
struct Click {
    using Type = SfxManager;
    static Ref<SfxManager>& Instance() { return SfxManager::SfxInstane; }
    static constexpr Ref<GameObject> SfxManager::*kSlider = &SfxManager::soundSlider;
    static void Apply(SfxManager& c) { c.setSound(); }
    static float Applied(const SfxManager& c) { return c.volSound; }
};

template <class Kind>
class PersistentAudio : public ::testing::Test {
protected:
    using T = typename Kind::Type;

    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Kind::Instance().Reset();
    }
    void TearDown() override { Kind::Instance().Reset(); }

    // One visit of the scene that holds the audio object: the object with a playing source
    // (the source listed first, as a scene might) and the settings slider. The scene is live
    // (awake) on return; its first frame has not run.
    struct Visit {
        GameObject* audio = nullptr;
        T* component = nullptr;
        AudioSourceComponent* source = nullptr;
        GameObject* slider = nullptr;
    };
    Visit Enter() {
        auto scene = std::make_unique<Scene>("Menu");
        Visit v;
        v.audio = &scene->AddRoot(std::make_unique<GameObject>("Audio"));
        v.source = &static_cast<AudioSourceComponent&>(v.audio->AddComponent(TypeOf<AudioSourceComponent>()));
        v.component = &static_cast<T&>(v.audio->AddComponent(TypeOf<T>()));
        v.slider = &scene->AddRoot(std::make_unique<GameObject>("Slider"));
        v.slider->AddComponent(TypeOf<Slider>());
        v.component->*Kind::kSlider = v.slider;
        world.SwitchScene(std::move(scene));
        return v;
    }

    World world;
};

using Kinds = ::testing::Types<Music, Click>;
TYPED_TEST_SUITE(PersistentAudio, Kinds);

TYPED_TEST(PersistentAudio, TheFirstLivesOnAndALaterCopyHandsOverItsSliderAndGoes) {
    auto first = this->Enter();
    this->world.Frame(0.02);
    ASSERT_EQ(TypeParam::Instance().get(), first.component);
    EXPECT_EQ(first.audio->scene(), &this->world.persistentScene());

    auto second = this->Enter();
    // The copy never became live, so its source never played, not even for a frame.
    EXPECT_FALSE(second.audio->activeSelf());
    EXPECT_FALSE(second.source->isActiveAndEnabled());
    EXPECT_EQ(TypeParam::Instance().get(), first.component);
    EXPECT_EQ((first.component->*TypeParam::kSlider).get(), second.slider);
    Ref<GameObject> copy(second.audio);
    this->world.Frame(0.02);
    EXPECT_FALSE(copy.alive());
    EXPECT_EQ(this->world.Find("/Audio"), first.audio);
    EXPECT_TRUE(first.source->isActiveAndEnabled());

    // The survivor now follows this visit's slider.
    second.slider->template GetComponent<Slider>()->value = 0.4f;
    TypeParam::Apply(*first.component);
    EXPECT_FLOAT_EQ(first.source->volume(), 0.4f);
    EXPECT_FLOAT_EQ(TypeParam::Applied(*first.component), 0.4f);
}

TYPED_TEST(PersistentAudio, AVolumeIsReadBackFromTheSourceWhichKeepsItInRange) {
    auto v = this->Enter();
    v.slider->template GetComponent<Slider>()->value = 1.5f;  // a scene may set any value
    TypeParam::Apply(*v.component);
    EXPECT_FLOAT_EQ(TypeParam::Applied(*v.component), 1.0f);
}

TYPED_TEST(PersistentAudio, ASliderThatIsGoneStopsTheChangeWithAMissingReference) {
    auto v = this->Enter();
    v.component->*TypeParam::kSlider = nullptr;
    EXPECT_THROW(TypeParam::Apply(*v.component), MissingReference);
}

}  // namespace
}  // namespace tb
