#pragma once

#include <stdexcept>

namespace loudness {

// A file that cannot be measured: it cannot be opened, holds no audio or cannot be decoded.
class LoudnessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace loudness
