#pragma once
// The panel switches a game's start and end ask for. The panel manager implements it and
// puts itself in its world's GameEvents.
class IPanels {
public:
    virtual ~IPanels() = default;
    // Hide the menu panel, show the game panel.
    virtual void OpenGame() = 0;
    // The win panel, or the lose panel.
    virtual void ShowResult(bool win) = 0;
};
