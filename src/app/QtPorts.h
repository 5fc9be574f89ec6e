#pragma once

#include "fare/CtlPorts.h"
#include "fare/Ports.h"

// The window thread's own implementations of two ports.

// Waits by running the event loop: timers and queued work go on, user input
// waits until the pause is over.
class QtEventPump : public EventPump {
public:
    void processEvents() override;
    void pause(int ms) override;
};

// Hides every window and leaves the main event loop; nothing the user does
// afterwards reaches a window.
class QtProgramEnd : public ProgramEndPort {
public:
    void EndProgram() override;
};
