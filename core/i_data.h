#pragma once

// A component that loads its state from the progress data when the game starts.
class IData {
public:
    virtual ~IData() = default;
    virtual void GetData() = 0;
    // Most write nothing: the code that changes a value writes it into the progress data.
    virtual void SetData() = 0;
};
