/*
 * Recorder and Early append an entry to the shared Calls() list as the engine runs their lifecycle
 * methods, so a test can check what ran and in what order. Recorder also reflects fields of many
 * types and several operations by name, which lets scene files fill it in. Tests clear the list
 * themselves where old entries would mislead.
 */
#pragma once
// Small components that record what the engine calls on them, shared by the scene tests.
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace tb::test {

// An inline function's static is one object across the files that include it, so components and
// tests see the same list.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Recorder : public Component {
    TB_COMPONENT_TYPE(Recorder)
public:
    std::string label = "?";
    int hits = 0;
    float amount = 0;
    std::string text;
    Ref<GameObject> other;
    Array<int> numbers;
    SceneEvent onFire;
    LayerMask layers;
    bool throwOddly = false;  // Update throws something that is no std::exception

    // Scene files use the field names given here, so renaming one breaks the JSON in the tests.
    static void Reflect(TypeBuilder<Recorder>& t) {
        t.Field("label", &Recorder::label);
        t.Field("hits", &Recorder::hits);
        t.Field("amount", &Recorder::amount);
        t.Field("text", &Recorder::text);
        t.Field("other", &Recorder::other);
        t.Field("numbers", &Recorder::numbers);
        t.Field("onFire", &Recorder::onFire);
        t.Field("layers", &Recorder::layers);
        t.Field("throwOddly", &Recorder::throwOddly);
        t.Op("Hit", &Recorder::Hit);
        t.Op("Add", &Recorder::Add);
        t.Op("Say", &Recorder::Say);
        t.Op("SayView", &Recorder::SayView);
        t.Op("Throw", &Recorder::Throw);
        t.Op("Fire", &Recorder::Fire);
    }
    void Hit() {
        ++hits;
        Calls().push_back(label + ".Hit");
    }
    // With label "play", Add(3) raises hits by 3 and logs "play.Add(3)".
    void Add(int n) {
        hits += n;
        Calls().push_back(label + ".Add(" + std::to_string(n) + ")");
    }
    void Say(std::string s) {
        text = s;
        Calls().push_back(label + ".Say(" + s + ")");
    }
    // Copies the characters, as the view may not outlive the call; unlike Say it logs nothing.
    void SayView(std::string_view s) { text = std::string(s); }
    void Throw() {
        // Logged before the throw, so the call shows even though it fails.
        Calls().push_back(label + ".Throw");
        throw MissingReference("missing reference to Slider");
    }
    void Fire() { onFire.Invoke(); }

    void Awake() override { Calls().push_back(label + ".Awake"); }
    void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
    void Start() override { Calls().push_back(label + ".Start"); }
    void Update() override {
        Calls().push_back(label + ".Update");
        // Comes after the log entry; a handler for std::exception alone would not catch this int.
        if (throwOddly) throw 42;
    }
    void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};

// Runs before Recorder in every phase.
class Early : public Component {
    TB_COMPONENT_TYPE(Early)
public:
    // The negative order puts it ahead of Recorder, which sets none.
    static void Reflect(TypeBuilder<Early>& t) { t.ExecutionOrder(-100); }
    void Awake() override { Calls().push_back("Early.Awake"); }
    void Start() override { Calls().push_back("Early.Start"); }
    void Update() override { Calls().push_back("Early.Update"); }
};

}  // namespace tb::test
