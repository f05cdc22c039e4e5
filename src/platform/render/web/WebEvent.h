#pragma once
// The browser build's window events: pointers from the page's HTML5 events. There is no SDL in
// that build, and the app layer's event path (Window::PollEvents and its sinks) names its
// event type SDL_Event in both, so there that name is this record.
namespace tb {

enum class WebEventType { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp };

struct WebEvent {
    WebEventType type = WebEventType::MouseMove;
    int pointer = 0;     // a finger's identifier; 0 for the mouse
    float x = 0, y = 0;  // the mouse in CSS pixels of the canvas, a finger 0..1 across it
};

}  // namespace tb

union SDL_Event {
    tb::WebEvent web;
};
