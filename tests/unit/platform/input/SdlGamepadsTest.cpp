// A virtual controller through SDL's own game-controller layer: plugged in, moved, pressed and
// pulled out, with every event SDL queues passed to the game as the window's loop passes them.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/input/Gamepads.h"
#include "platform/input/SdlGamepads.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class SdlPads : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        std::string error;
        if (!sdl.Start(error)) GTEST_SKIP() << error;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        // A virtual device reports only while open: the game opens it as the added event comes.
        Pump();
        ASSERT_EQ(sdl.open(), 1);
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(joystick, nullptr);
    }
    void TearDown() override {
        if (device >= 0 && SDL_JoystickIsVirtual(device)) SDL_JoystickDetachVirtual(device);
        Pump();
    }
    void Pump() {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) sdl.Handle(e);
        world.Frame(1.0 / 60);
    }

    World world;
    InputSystem input{world};
    Gamepads pads{input};
    SdlGamepads sdl{pads};
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlPads, AxesAndButtonsReachTheInputNamesAndUnpluggingLetsGo) {
    std::vector<NavMove> moves;
    pads.SetNavSink([&](NavMove m) { moves.push_back(m); });
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 1);
    Pump();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(Input::GetKey(Key::Space));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Pump();
    // The stick pushed full left was a move too; SDL reports buttons in its own order.
    EXPECT_EQ(moves, (std::vector{NavMove::Left, NavMove::Submit, NavMove::Down}));
    EXPECT_TRUE(Input::GetButton("cfJ09"));

    SDL_JoystickDetachVirtual(device);
    device = -1;
    Pump();
    EXPECT_EQ(sdl.open(), 0);
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetButton("cfJ09"));
}

// Plugged in again, a pad is opened again and drives again.
TEST_F(SdlPads, APadPluggedInAgainIsOpenedAgain) {
    SDL_JoystickDetachVirtual(device);
    Pump();
    ASSERT_EQ(sdl.open(), 0);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    device = SDL_JoystickAttachVirtualEx(&desc);
    Pump();
    ASSERT_EQ(sdl.open(), 1);
    joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Pump();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

}  // namespace
}  // namespace tb

// SDL's controller start-up keeps one D-Bus buffer for the life of the process on purpose, as
// its video start-up does in the app.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks for
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
