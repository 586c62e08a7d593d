#pragma once

#include <stdexcept>

namespace playlist {

// A playlist file that cannot be read or written; the text names the file and says why.
class PlaylistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace playlist
