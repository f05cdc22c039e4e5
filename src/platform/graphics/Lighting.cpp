/*
 * Keeps the live lights and world environments in two lists and condenses them into the one
 * Environment value the renderer takes. Components join and leave through their enable and disable
 * hooks, and the front of each list is the one that counts. CurrentEnvironment copies from those
 * two afresh on each call, so edited fields show up in the next result.
 */
#include "platform/graphics/Lighting.h"

#include "platform/graphics/LiveList.h"

namespace tb {
namespace {

// A function-local static is built on first use, so the list exists whenever the first component
// asks for it.
LiveList<Light>& Lights() {
    static LiveList<Light> list;
    return list;
}

LiveList<WorldEnvironment>& Environments() {
    static LiveList<WorldEnvironment> list;
    return list;
}

}  // namespace

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowDistance", &Light::shadowDistance);
}

// When the front light is disabled the next oldest takes over; enabled again, it joins at the back
// and does not reclaim its place.
Light* Light::current() {
    return Lights().items().empty() ? nullptr : Lights().items().front();
}
void Light::OnEnable() {
    Lights().Add(this);
}
void Light::OnDisable() {
    Lights().Remove(this);
}

void WorldEnvironment::Reflect(TypeBuilder<WorldEnvironment>& t) {
    t.Field("skyZenith", &WorldEnvironment::skyZenith);
    t.Field("skyHorizon", &WorldEnvironment::skyHorizon);
    t.Field("skyGround", &WorldEnvironment::skyGround);
    t.Field("sun", &WorldEnvironment::sun);
    t.Field("ambientSky", &WorldEnvironment::ambientSky);
    t.Field("ambientGround", &WorldEnvironment::ambientGround);
    t.Field("fog", &WorldEnvironment::fog);
    t.Field("fogColor", &WorldEnvironment::fogColor);
    t.Field("fogStart", &WorldEnvironment::fogStart);
    t.Field("fogEnd", &WorldEnvironment::fogEnd);
}

WorldEnvironment* WorldEnvironment::current() {
    return Environments().items().empty() ? nullptr : Environments().items().front();
}
void WorldEnvironment::OnEnable() {
    Environments().Add(this);
}
void WorldEnvironment::OnDisable() {
    Environments().Remove(this);
}

Environment CurrentEnvironment() {
    Environment e;
    if (const Light* l = Light::current()) {
        e.light.direction = l->transform().forward();
        e.light.color = l->color;
        e.light.intensity = l->intensity;
        e.light.shadows = l->shadows;
        e.shadowDistance = l->shadowDistance;
    }
    // Independent of the light: a scene with only a Light keeps the default sky, ambient light and
    // fog.
    if (const WorldEnvironment* w = WorldEnvironment::current()) {
        // The braces fill by position, so the order here must follow the members of the sky and
        // fog structs.
        e.sky = {w->skyZenith, w->skyHorizon, w->skyGround, w->sun};
        e.ambientSky = w->ambientSky;
        e.ambientGround = w->ambientGround;
        e.fog = {w->fog, w->fogColor, w->fogStart, w->fogEnd};
    }
    return e;
}

TB_REGISTER_COMPONENT(Light)
TB_REGISTER_COMPONENT(WorldEnvironment)

}  // namespace tb
