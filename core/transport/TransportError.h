#pragma once

#include <stdexcept>
#include <string>

namespace carrowen {

// No HTTP response came back: the connection failed, timed out or broke off.
// Router clients turn it into CarrowenError::routerUnreachable at their boundary.
class TransportError : public std::runtime_error {
public:
    enum class Kind { cannotConnect, timedOut, other };

    TransportError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace carrowen
