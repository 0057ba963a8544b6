#pragma once
// A dock as the avatar walks onto it and off it: the dock on a volume tagged "Dock"
// implements it.
class IDockVolume {
public:
    virtual ~IDockVolume() = default;
    virtual void DockEnter() = 0;
    virtual void DockExit() = 0;
};
