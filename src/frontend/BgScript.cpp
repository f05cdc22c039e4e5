/*
 * Lets one music component, held in Bginstance, serve scene after scene. Awake claims that slot or
 * gives way to the earlier holder, MusicTrack::Start passes its scene's clip to whichever instance
 * holds it, and SetVolume carries the slider's value to the audio source.
 */
#include "frontend/BgScript.h"

#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/scene/Errors.h"
#include "platform/ui/Slider.h"

namespace tb {

void BgScript::Reflect(TypeBuilder<BgScript>& t) {
    t.ExecutionOrder(kExecutionOrder);
    t.Instance(&Bginstance);
    t.Field("musicSlider", &BgScript::musicSlider);
    t.Field("volMusic", &BgScript::volMusic);
    t.Op("SetVolume", &BgScript::SetVolume);
}

void BgScript::Awake() {
    RegisterPersistent(*this, Bginstance, &BgScript::musicSlider);
}

void BgScript::SetVolume() {
    auto* source = GetComponent<AudioSourceComponent>();
    auto* slider = musicSlider->GetComponent<Slider>();
    if (!source || !slider) throw MissingReference("BgScript needs an AudioSource and a slider on musicSlider");
    source->SetVolume(slider->value);
    // Read back from the source, so volMusic holds the volume the source reports; the settings OK
    // button stores this value.
    volMusic = source->volume();
}

void BgScript::PlayTrack(const AudioClipAsset& track) {
    auto* source = GetComponent<AudioSourceComponent>();
    // An empty clip leaves the current music as it is, and the same clip starts again only if it
    // has stopped.
    if (!source || !track.clip || (source->clip.clip == track.clip && source->isPlaying())) return;
    source->clip = track;
    source->loop = true;
    source->Play();
}

void MusicTrack::Reflect(TypeBuilder<MusicTrack>& t) {
    t.Field("clip", &MusicTrack::clip);
}

void MusicTrack::Start() {
    if (BgScript* music = BgScript::Bginstance.get()) music->PlayTrack(clip);
}

TB_REGISTER_COMPONENT(BgScript)
TB_REGISTER_COMPONENT(MusicTrack)

}  // namespace tb
