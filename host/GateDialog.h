#pragma once
// The parental gate in the desktop window: SDL's message box with the sum
// and its three answers as buttons. Neither Return nor Escape picks an
// answer, so a child pressing keys at random gets no further than closing it.
#include <SDL.h>

#include "host/ParentalGate.h"

std::optional<std::size_t> askGrownUpInWindow(const GateQuestion& question, SDL_Window* parent);
