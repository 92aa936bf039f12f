/*
 * Puts a gate question in a blocking SDL message box and returns the index of the button pressed,
 * leaving the comparison with question.correct to the caller.
 */
#include "host/GateDialog.h"

#include <string>

std::optional<std::size_t> askGrownUpInWindow(const GateQuestion& question, SDL_Window* parent) {
    const std::string message =
        "This opens a web page outside the game.\n\nA question for a grown-up. " + question.text();
    // The buttons keep bare pointers into these strings, so they must stay alive and unchanged
    // until the box closes.
    std::array<std::string, 3> labels;
    std::array<SDL_MessageBoxButtonData, 3> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        labels[i] = std::to_string(question.answers[i]);
        buttons[i].flags = 0;
        buttons[i].buttonid = static_cast<int>(i);
        buttons[i].text = labels[i].c_str();
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 parent,
                                 "Ask a grown-up",
                                 message.c_str(),
                                 buttons.size(),
                                 buttons.data(),
                                 nullptr};
    int chosen = -1;
    // A failed call and a box closed without a button (id -1) both count as unanswered.
    if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0) return std::nullopt;
    return static_cast<std::size_t>(chosen);
}
