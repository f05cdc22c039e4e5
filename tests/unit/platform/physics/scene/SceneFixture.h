/*
 * Drives a physics world frame by frame and logs the callbacks its objects receive as plain
 * strings. A test builds objects with the helpers, hooks up the ones it wants to hear with Record,
 * moves them and calls Steps. Recorded objects share one list, calls, so a test can compare the
 * order across both sides of a contact as well as the content.
 */
#pragma once
// A world with a physics system, and helpers to build small physics scenes in code.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/time/Time.h"

namespace tb::test {

// Records every trigger and collision callback its object gets, as "phase other".
class CallbackRecorder : public Component {
    TB_COMPONENT_TYPE(CallbackRecorder)
public:
    // Null until Record points it at a list; callbacks are dropped while it is null.
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider& c) override { Add("enter", c); }
    void OnTriggerStay(Collider& c) override { Add("stay", c); }
    void OnTriggerExit(Collider& c) override { Add("exit", c); }
    void OnCollisionEnter(const Collision& c) override {
        if (out) out->push_back(gameObject().name() + " collide " + c.gameObject->name());
    }

private:
    void Add(const char* phase, Collider& c) {
        // The hearing object comes first: a recorder on Zone that Chassis enters writes "Zone
        // enter Chassis".
        if (out) out->push_back(gameObject().name() + " " + phase + " " + c.gameObject().name());
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and the log counts are static and outlive a test, so they are reset here; a fixture
        // that overrides SetUp has to call this one.
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    // One fixed step per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(Time::kFixedDeltaTime);
    }
    GameObject& StaticBox(const std::string& name, const glm::vec3& at, const glm::vec3& size, bool trigger = false) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
    GameObject& Body(const std::string& name, const glm::vec3& at, bool kinematic = false) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<Rigidbody>().SetKinematic(kinematic);
        return o;
    }
    void Record(GameObject& o) { o.AddComponent<CallbackRecorder>().out = &calls; }

    // Declared before input and physics because both are constructed from it, and so destroyed
    // after them.
    World world;
    InputSystem input{world};
    PhysicsSystem physics{world};
    std::vector<std::string> calls;
};

}  // namespace tb::test
