/*
 * Runs a parsed scenario script against the game and turns the outcome into an exit status. A
 * first pass over the commands looks for what can be known wrong without running them; a second
 * executes them in order, starting the game when a command first needs it. Commands reach the UI,
 * input, ads and autopilot through the shared table of backends, and step the game through the
 * host's frame call. ScriptError means the script cannot run (status 2), ScriptFailure that the
 * game did not do as the script demands (status 1). Conditions record what they saw, so a failure
 * can report it.
 */
#include "platform/app/ScenarioRunner.h"

#include <cmath>
#include <iostream>

#include <fmt/format.h>

#include "platform/analytics/Analytics.h"
#include "platform/app/ScenarioBackends.h"
#include "platform/app/ScenarioTargets.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {

using namespace scenario;

// One table for the whole process, made on the first call, so it exists whichever subsystem asks
// first. It is returned by reference: entries filled in by a caller are the ones the runner sees.
ScenarioBackends& Backends() {
    static ScenarioBackends backends;
    return backends;
}

namespace {

bool Compare(double actual, CompareOp op, double expected) {
    switch (op) {
        case CompareOp::Equal:
            return actual == expected;
        case CompareOp::NotEqual:
            return actual != expected;
        case CompareOp::Less:
            return actual < expected;
        case CompareOp::LessEqual:
            return actual <= expected;
        case CompareOp::Greater:
            return actual > expected;
        case CompareOp::GreaterEqual:
            return actual >= expected;
        case CompareOp::About: {
            // Passes within 0.001 absolutely or within a thousandth of the larger magnitude.
            // 1000.5 against 1000 differs by 0.5, under the relative limit of 1.0005; 0.0005
            // against 0 passes by the absolute limit, as the relative one would be far too tight
            // near zero.
            double diff = std::abs(actual - expected);
            return diff <= 1e-3 || diff <= 1e-3 * std::max(std::abs(actual), std::abs(expected));
        }
    }
    return false;
}

bool CompareFloats(double a, CompareOp op, double e) {
    // Fields are floats: a script's 0.1 must equal the float 0.1f.
    if (op == CompareOp::Equal || op == CompareOp::NotEqual) {
        // Widened to double, 0.1f is about 0.1000000015 and differs from 0.1; narrowing both sides
        // makes them equal. The not-equal case is the exact opposite of this result, so the two
        // operators cannot both hold.
        bool same = a == e || static_cast<float>(a) == static_cast<float>(e);
        return op == CompareOp::Equal ? same : !same;
    }
    return Compare(a, op, e);
}

// Any other operator, ~= included, is a mistake in the script rather than a failed expectation, so
// it throws ScriptError and ends the run with status 2.
template <class T>
bool EqualityOnly(CompareOp op, const T& a, const T& b, const char* what) {
    if (op == CompareOp::Equal) return a == b;
    if (op == CompareOp::NotEqual) return a != b;
    throw ScriptError(fmt::format("{} compare only with == and !=", what));
}

// Both lists must have the same length, as the loop is bounded by the expected one alone.
// Inequality is worked out as "not all equal": (1,2,3) != (1,2,4) holds because one component
// differs. With ~= each component must be within tolerance by itself.
bool Componentwise(std::initializer_list<double> a, CompareOp op, std::initializer_list<double> e) {
    if (op != CompareOp::Equal && op != CompareOp::NotEqual && op != CompareOp::About)
        throw ScriptError("vectors compare only with ==, != and ~=");
    bool all = true;
    auto ia = a.begin();
    for (auto ie = e.begin(); ie != e.end(); ++ie, ++ia)
        all = all && CompareFloats(*ia, op == CompareOp::About ? CompareOp::About : CompareOp::Equal, *ie);
    return op == CompareOp::NotEqual ? !all : all;
}

// The kind of the script's literal picks the branch, and the actual value must be of a matching
// kind. A mismatch throws instead of counting as unequal, so a script comparing a string field
// with a number stops with status 2 even when it uses !=.
bool CompareValue(const Value& actual, CompareOp op, const ScriptValue& expected) {
    if (auto* n = std::get_if<Number>(&expected)) {
        if (actual.Is<bool>()) throw ScriptError("a bool compares with true or false");
        if (!actual.IsNumber()) throw ScriptError(fmt::format("cannot compare {} with a number", actual.KindName()));
        // Integers are compared exactly and skip the narrowing to float, under which 16777217 and
        // 16777216 would become equal.
        return actual.Is<int>() ? Compare(actual.AsNumber(), op, n->value)
                                : CompareFloats(actual.AsNumber(), op, n->value);
    }
    if (auto* s = std::get_if<std::string>(&expected)) {
        if (!actual.Is<std::string>())
            throw ScriptError(fmt::format("cannot compare {} with a string", actual.KindName()));
        return EqualityOnly(op, actual.As<std::string>(), *s, "strings");
    }
    if (auto* b = std::get_if<bool>(&expected)) {
        if (!actual.Is<bool>())
            throw ScriptError(fmt::format("cannot compare {} with true or false", actual.KindName()));
        return EqualityOnly(op, actual.As<bool>(), *b, "bools");
    }
    if (auto* v = std::get_if<Vector3>(&expected)) {
        if (!actual.Is<glm::vec3>())
            throw ScriptError(fmt::format("cannot compare {} with a vector", actual.KindName()));
        const glm::vec3& a = actual.As<glm::vec3>();
        return Componentwise({a.x, a.y, a.z}, op, {v->x, v->y, v->z});
    }
    if (auto* c = std::get_if<Color4>(&expected)) {
        if (!actual.Is<Color>()) throw ScriptError(fmt::format("cannot compare {} with a colour", actual.KindName()));
        const Color& a = actual.As<Color>();
        return Componentwise({a.r, a.g, a.b, a.a}, op, {c->r, c->g, c->b, c->a});
    }
    throw ScriptError("cannot compare with a target");
}

// Makes a script literal into a value for a field or an operation. A number marked as an integer
// becomes an int and any other a float, which later decides the argument kind an operation is
// looked up by.
Value ToValue(const ScriptValue& v) {
    if (auto* n = std::get_if<Number>(&v))
        return n->isInteger ? Value(n->AsInt()) : Value(static_cast<float>(n->value));
    if (auto* s = std::get_if<std::string>(&v)) return Value(*s);
    if (auto* b = std::get_if<bool>(&v)) return Value(*b);
    if (auto* x = std::get_if<Vector3>(&v))
        return Value(glm::vec3(static_cast<float>(x->x), static_cast<float>(x->y), static_cast<float>(x->z)));
    if (auto* c = std::get_if<Color4>(&v))
        return Value(Color{static_cast<float>(c->r), static_cast<float>(c->g), static_cast<float>(c->b),
                           static_cast<float>(c->a)});
    // What is left is a target. It is resolved at this moment, so the object has to exist when the
    // line runs, not when the script is checked.
    Resolved r = ResolveTarget(std::get<Target>(v));
    if (!r.object) throw ScriptError("an object argument names an object");
    return Value(Ref<GameObject>(r.object));
}

[[noreturn]] void Missing(const std::string& what) {
    throw ScriptError(fmt::format("{} is not available in this build yet", what));
}

// Turns the backends' convention into control flow: an empty string lets the line go on, any text
// becomes a ScriptFailure with that reason and so status 1.
void Check(const std::string& error) {
    if (!error.empty()) throw ScriptFailure(error);
}

// One run of one script. It keeps references to the script and the host, so both must outlive it.
// The current line, the started flag and the last observed value are shared by its methods.
class Runner {
public:
    Runner(const ScenarioScript& script, ScenarioHost& host) : m_script(script), m_host(host) {}

    int Run() {
        // All lines are checked before any is executed, so a missing backend needed by the last
        // line is reported before this runner starts the game or changes a preference. The line
        // number is set ahead of each check because Report prints it.
        for (const ScriptLine& line : m_script.commands) {
            m_line = line.line;
            try {
                CheckStatically(line.command);
            } catch (const ScriptError& e) {
                return Report(2, e.what());
            }
        }
        for (const ScriptLine& line : m_script.commands) {
            m_line = line.line;
            try {
                Execute(line.command);
            } catch (const ScriptError& e) {
                return Report(2, e.what());
            } catch (const ScriptFailure& e) {
                return Report(1, e.what());
            }
            // A quit is looked at only once the game has been started by this script. It ends the
            // script as a success, and the lines after it, expectations included, are not run.
            if (m_started && m_host.quit()) {
                std::cout << fmt::format("{}:{}: the game quit; the script ends here\n", m_script.fileName, m_line);
                return 0;
            }
        }
        return 0;
    }

private:
    int Report(int code, const std::string& message) {
        // Flushing first keeps what the script has printed ahead of the error when both streams go
        // to the same place.
        std::cout.flush();
        std::cerr << fmt::format("{}:{}: {}\n", m_script.fileName, m_line, message);
        // An error thrown in the middle of a drive leaves the runner's Autopilot method before its
        // own stop call, so the axes are let go here.
        if (Backends().autopilotStop) Backends().autopilotStop();
        return code;
    }

    void CheckStatically(const Command& command) {
        std::visit([this](const auto& c) { Static(c); }, command);
    }
    template <class C>
    void Static(const C& c) {
        // The requires tests pick out commands by the members they have, so a new command with a
        // target or a condition member is checked here without being listed. They sit in a
        // template because a missing member must make the test false, not break the build.
        if constexpr (requires { c.target; }) CheckTargetStatically(c.target);
        if constexpr (requires { c.condition; }) StaticCondition(c.condition);
        if constexpr (std::is_same_v<C, PressCommand>)
            if (!Backends().press) Missing("press (UI buttons)");
        if constexpr (std::is_same_v<C, SlideCommand>)
            if (!Backends().slide) Missing("slide (UI sliders)");
        if constexpr (std::is_same_v<C, AxisCommand>)
            if (!Backends().axis) Missing("axis (the input layer)");
        if constexpr (std::is_same_v<C, KeyCommand>)
            if (!Backends().key) Missing("key (the input layer)");
        if constexpr (std::is_same_v<C, ButtonCommand>)
            if (!Backends().button) Missing("button (the input layer)");
        // One entry answers for the whole group: whoever fills in adsReady must fill in adsFail
        // and adsFinish too, since those are called without a test of their own. The pad entries
        // hang on padButton in the same way, and autopilotStop on autopilotStep.
        if constexpr (std::is_same_v<C, AdsReadyCommand> || std::is_same_v<C, AdsFailCommand> ||
                      std::is_same_v<C, AdsFinishCommand>)
            if (!Backends().adsReady) Missing("ads (the simulated ad network)");
        if constexpr (std::is_same_v<C, PadCommand>)
            if (!Backends().padButton) Missing("pad (the game controllers)");
        if constexpr (std::is_same_v<C, KeyPressCommand>)
            if (!Backends().keyPress) Missing("keypress (the UI's menu keys)");
        if constexpr (std::is_same_v<C, WindowFocusCommand>)
            if (!Backends().windowFocus) Missing("window (the app's focus)");
        if constexpr (std::is_same_v<C, DriveToCommand> || std::is_same_v<C, WalkToCommand>)
            if (!Backends().autopilotStep) Missing(std::string(CommandName(Command(c))) + " (the autopilot)");
        if constexpr (std::is_same_v<C, ScreenshotCommand>)
            if (!Backends().screenshot) Missing("screenshot (rendering)");
        if constexpr (std::is_same_v<C, CallCommand>) {
            // Only a bare type name tells here which operations exist. A longer path or another
            // kind of root is looked up when the call runs, and so is whether the operation
            // accepts the kind of argument given.
            if (c.target.rootKind == TargetRootKind::Type && c.target.steps.empty()) {
                const TypeInfo* t = TypeRegistry::Find(c.target.typeName);
                if (t && !t->HasOp(c.operation))
                    throw ScriptError(fmt::format("{} has no operation {}", t->name, c.operation));
            }
        }
    }
    // Preference, scene and time scale conditions need neither a target nor a backend, so they
    // pass through with nothing to check.
    void StaticCondition(const Condition& condition) {
        if (auto* t = std::get_if<TargetCompare>(&condition)) CheckTargetStatically(t->target);
        if (auto* a = std::get_if<ActiveCheck>(&condition)) CheckTargetStatically(a->target);
        if (auto* i = std::get_if<InteractableCheck>(&condition)) {
            CheckTargetStatically(i->target);
            if (!Backends().interactable) Missing("interactable (UI buttons)");
        }
        if (auto* f = std::get_if<FocusCheck>(&condition)) {
            CheckTargetStatically(f->target);
            if (!Backends().focused) Missing("focused (the UI's focus ring)");
        }
        if (auto* n = std::get_if<CountCompare>(&condition))
            if (n->kind == CountKind::SdkCounter && !Backends().sdkCounter)
                Missing("sdk counters (the simulated ad network)");
    }

    void EnsureStarted() {
        if (m_started) return;
        // The empty name asks the host for the boot scene.
        StartGame("");
    }
    void StartGame(const std::string& scene) {
        if (!m_host.start(scene))
            throw ScriptError(scene.empty() ? "the boot scene did not load"
                                            : fmt::format("scene \"{}\" did not load", scene));
        // Set only after a successful load; a failed one throws first and ends the run with status
        // 2.
        m_started = true;
    }
    void Frame() {
        m_host.frame();
        ++m_frames;
    }

    void Execute(const Command& command) {
        // These commands may come before the game runs, so a script can set preferences and ad
        // availability that the first scene will find. A start command is among them because it
        // names its own scene: starting the game for it here would load the boot scene first.
        const bool preStart =
            std::holds_alternative<PrefCommand>(command) || std::holds_alternative<AdsReadyCommand>(command) ||
            std::holds_alternative<AdsFailCommand>(command) || std::holds_alternative<StartCommand>(command);
        if (!preStart) EnsureStarted();
        std::visit([this](const auto& c) { Do(c); }, command);
    }

    void Do(const StartCommand& c) { StartGame(c.scene.value_or("")); }
    void Do(const FramesCommand& c) {
        for (int i = 0; i < c.count && !m_host.quit(); ++i) Frame();
    }
    void Do(const SecondsCommand& c) {
        // Unscaled time goes on while the game is paused with a time scale of 0, so the wait still
        // ends. The slack of 1e-9 absorbs rounding: sixty frames of 1/60 s may add up to a hair
        // under 1 s, which would otherwise cost a 61st frame.
        const double end = Time::unscaledTime() + c.seconds;
        while (Time::unscaledTime() + 1e-9 < end && !m_host.quit()) Frame();
    }
    void Do(const UntilCommand& c) {
        const double end = Time::unscaledTime() + c.within;
        // The condition is tested before the deadline, so one that already holds takes no frame,
        // and the state after the last frame still gets its test. A quit while waiting counts as a
        // failure, unlike a quit during the frames and seconds commands.
        while (!Holds(c.condition)) {
            if (Time::unscaledTime() + 1e-9 >= end || m_host.quit())
                throw ScriptFailure(
                    fmt::format("expected {} within {} s, got {}", ToString(c.condition), c.within, m_got));
            Frame();
        }
    }
    void Do(const CallCommand& c) {
        Resolved r = ResolveTarget(c.target);
        // The argument is converted before the operation is looked up, because its kind is part of
        // the lookup: operations of one name can differ in what they take.
        Value arg = c.argument ? ToValue(*c.argument) : Value();
        ArgKind kind = ArgKind::None;
        if (c.argument) {
            if (arg.Is<int>())
                kind = ArgKind::Int;
            else if (arg.Is<float>())
                kind = ArgKind::Float;
            else if (arg.Is<std::string>())
                kind = ArgKind::String;
            else if (arg.Is<bool>())
                kind = ArgKind::Bool;
            else if (arg.Is<Ref<GameObject>>())
                kind = ArgKind::Object;
            else
                throw ScriptError("an operation takes an integer, a float, a string, a bool or an object");
        }
        Component* target = r.component;
        const OpInfo* op = target ? target->type().FindOp(c.operation, kind) : nullptr;
        // When the target names an object but no component, its components are tried in order and
        // the first with a fitting operation is used. If none fits, the target stays null and the
        // next check reports it.
        if (!target && r.object)
            for (const auto& comp : r.object->components())
                if ((op = comp->type().FindOp(c.operation, kind))) {
                    target = comp.get();
                    break;
                }
        if (!target)
            throw ScriptError(fmt::format("{} has no component with operation {}", ToString(c.target), c.operation));
        // Reached when the script named the component itself and that component has no such
        // operation for this kind of argument.
        if (!op)
            throw ScriptError(
                fmt::format("{} has no operation {} taking {}", target->type().name, c.operation, ArgKindName(kind)));
        // The lookup may answer an integer argument with an operation that takes a float. The
        // value is converted to match, so a script's 5 arrives as 5.0f.
        if (kind == ArgKind::Int && op->arg == ArgKind::Float) arg = Value(static_cast<float>(arg.As<int>()));
        World::Current().Guard(*target, c.operation, [&] { op->call(*target, arg); });
    }
    void Do(const PressCommand& c) {
        Resolved r = ResolveTarget(c.target);
        if (!r.object) throw ScriptError("press names a button");
        Check(Backends().press(*r.object));
    }
    void Do(const SlideCommand& c) {
        Resolved r = ResolveTarget(c.target);
        if (!r.object) throw ScriptError("slide names a slider");
        Check(Backends().slide(*r.object, static_cast<float>(c.value.value)));
    }
    void Do(const SetCommand& c) { SetTarget(c.target, ToValue(c.value)); }
    void Do(const PrefCommand& c) {
        // The declared type, not the way the number is written, decides how it is stored: a float
        // preference given as 3 is stored as 3.0f.
        if (c.type == PrefType::Int)
            Prefs::SetInt(c.key, c.value.AsInt());
        else
            Prefs::SetFloat(c.key, static_cast<float>(c.value.value));
    }
    void Do(const AxisCommand& c) { Check(Backends().axis(c.name, static_cast<float>(c.value.value))); }
    void Do(const KeyCommand& c) { Check(Backends().key(c.name, c.down)); }
    void Do(const ButtonCommand& c) { Check(Backends().button(c.name)); }
    void Do(const AdsReadyCommand& c) { Check(Backends().adsReady(ToString(c.format), c.ready)); }
    void Do(const AdsFailCommand& c) { Check(Backends().adsFail(ToString(c.format), c.count, c.code)); }
    void Do(const AdsFinishCommand& c) { Check(Backends().adsFinish(c.reward)); }
    void Do(const WindowFocusCommand& c) { Check(Backends().windowFocus(c.focused)); }
    void Do(const PadCommand& c) {
        switch (c.action) {
            case PadAction::Button:
                return Check(Backends().padButton(c.name));
            case PadAction::Axis:
                return Check(Backends().padAxis(c.name, static_cast<float>(c.value.value)));
            // Any action other than a button or an axis unplugs the pad.
            default:
                return Check(Backends().padUnplug());
        }
    }
    void Do(const KeyPressCommand& c) { Check(Backends().keyPress(c.name)); }
    void Do(const DriveToCommand& c) { Autopilot(c.target, c.within, false); }
    void Do(const WalkToCommand& c) { Autopilot(c.target, c.within, true); }
    void Do(const ScreenshotCommand& c) { Check(Backends().screenshot(c.file)); }
    void Do(const PrintCommand& c) {
        Resolved r = ResolveTarget(c.target);
        std::cout << ToString(c.target) << " = " << r.value.ToString() << std::endl;
    }
    void Do(const ExpectCommand& c) {
        if (!Holds(c.condition)) throw ScriptFailure(fmt::format("expected {}, got {}", ToString(c.condition), m_got));
    }

    // Shared by driving and walking. The target is resolved again before each step, so a target
    // that moves or is replaced is still followed. The step comes before the deadline test: a
    // target already in reach succeeds without a frame, even with a limit of 0 s.
    void Autopilot(const Target& target, double within, bool walking) {
        const double end = Time::unscaledTime() + within;
        while (true) {
            Resolved r = ResolveTarget(target);
            if (!r.object) throw ScriptError("the autopilot drives to an object");
            std::string error;
            if (Backends().autopilotStep(*r.object, walking, error)) break;
            // A step that returns false with no error text simply means "not there yet"; with a
            // text it fails the line.
            Check(error);
            if (Time::unscaledTime() + 1e-9 >= end) {
                Backends().autopilotStop();
                throw ScriptFailure(fmt::format("{} did not reach {} within {} s",
                                                walking ? "the walker" : "the vehicle", ToString(target), within));
            }
            Frame();
        }
        Backends().autopilotStop();
    }

    // Picks the Test overload for the condition's type. Each overload that returns leaves in m_got
    // what it observed, and the failure messages rely on this, so a new one must set it too.
    bool Holds(const Condition& condition) {
        return std::visit([this](const auto& c) { return Test(c); }, condition);
    }
    bool Test(const PrefCompare& c) {
        PrefStore& store = Prefs::Store();
        switch (store.KindOf(c.key)) {
            // An absent key satisfies no comparison, not even !=; a script that wants to know
            // whether the key exists uses the presence condition.
            case PrefKind::Absent:
                m_got = "absent";
                return false;
            // The stored kind chooses the getter and the comparison, whatever form the script's
            // number has: exact for an int, narrowed to float for a float.
            case PrefKind::Int: {
                int v = store.GetInt(c.key);
                m_got = std::to_string(v);
                return Compare(v, c.op, c.value.value);
            }
            case PrefKind::Float: {
                float v = store.GetFloat(c.key);
                m_got = fmt::format("{}", v);
                return CompareFloats(v, c.op, c.value.value);
            }
        }
        return false;
    }
    bool Test(const PrefPresence& c) {
        bool present = Prefs::HasKey(c.key);
        m_got = present ? "present" : "absent";
        return present == c.present;
    }
    bool Test(const ActiveCheck& c) {
        Resolved r = ResolveTarget(c.target);
        GameObject* o = r.object;
        if (!o) throw ScriptError("active and inactive name an object");
        bool active = o->activeInHierarchy();
        m_got = active ? "active" : "inactive";
        return active == c.active;
    }
    bool Test(const InteractableCheck& c) {
        Resolved r = ResolveTarget(c.target);
        if (!r.object) throw ScriptError("interactable names a button");
        bool on = Backends().interactable(*r.object);
        m_got = on ? "interactable" : "not interactable";
        return on == c.interactable;
    }
    bool Test(const FocusCheck& c) {
        Resolved r = ResolveTarget(c.target);
        if (!r.object) throw ScriptError("focused names a button");
        const GameObject* focused = Backends().focused();
        m_got = focused ? "the ring on " + focused->Path() : "no focus ring";
        // Compares identity, not names: two objects with the same path are still different. With
        // no ring anywhere the pointer is null and the condition is false.
        return focused == r.object;
    }
    bool Test(const TargetCompare& c) {
        Resolved r = ResolveTarget(c.target);
        // Recorded before comparing, so the message shows the value that was actually tested and
        // not one read again later.
        m_got = r.value.ToString();
        return CompareValue(r.value, c.op, c.value);
    }
    bool Test(const SceneIs& c) {
        m_got = "\"" + World::Current().activeScene().name() + "\"";
        return SceneManager::Get().IsActive(c.name);
    }
    bool Test(const TimeScaleIs& c) {
        m_got = fmt::format("{}", Time::timeScale());
        // The narrowing comparison lets a script's 0.1 match a time scale of 0.1f.
        return CompareFloats(Time::timeScale(), CompareOp::Equal, c.value.value);
    }
    bool Test(const CountCompare& c) {
        long long n = 0;
        switch (c.kind) {
            case CountKind::LogLine:
                n = static_cast<long long>(Log::CountExact(c.text));
                break;
            case CountKind::LogContains:
                n = static_cast<long long>(Log::CountContaining(c.text));
                break;
            case CountKind::Event:
                n = static_cast<long long>(Analytics::CountOf(c.text));
                break;
            case CountKind::SdkCounter:
                // A false return means the counter's name is unknown, which is an error in the
                // script and not a count of zero.
                if (!Backends().sdkCounter(c.text, n)) throw ScriptError(fmt::format("no sdk counter \"{}\"", c.text));
                break;
        }
        m_got = std::to_string(n);
        return Compare(static_cast<double>(n), c.op, c.count);
    }

    const ScenarioScript& m_script;
    ScenarioHost& m_host;
    // Line of the command being checked or executed, for the messages.
    int m_line = 0;
    bool m_started = false;
    long long m_frames = 0;
    // What the latest condition saw, in words; it is meaningful only after a call to Holds.
    std::string m_got;
};

}  // namespace

// Returns 0, 1 or 2 as the exit status. Exceptions other than ScriptError and ScriptFailure are
// not caught by the runner and reach the caller.
int RunScenario(const ScenarioScript& script, ScenarioHost& host) {
    return Runner(script, host).Run();
}

}  // namespace tb
