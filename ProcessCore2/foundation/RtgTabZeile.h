#pragma once

// A row of a direction table; it holds nothing of its own.
class RtgTabZeile {
public:
    virtual ~RtgTabZeile() = default;
};
