#pragma once

#include <stdexcept>
#include <string>

// Thrown inside the reader when a file is malformed; readXFile turns it into
// an error string, so nothing of it escapes to the game.
class XFileError : public std::runtime_error {
  public:
    explicit XFileError(const std::string& message) : std::runtime_error(message) {}
};
