#include "core/drivers/DriverBoundary.h"

#include "core/concurrency/Cancellation.h"
#include "core/text/UTF8.h"

namespace carrowen {

void DriverBoundary::rethrowTranslated(const std::string& displayHost) {
    try {
        throw;
    } catch (const CarrowenError&) {
        throw;
    } catch (const CancellationError&) {
        throw CarrowenError::cancelled();
    } catch (...) {
        throw CarrowenError::routerUnreachable(displayHost);
    }
}

CarrowenError DriverBoundary::unreadableAnswer(const std::string& body) {
    // The start only, made valid UTF-8: enough to recognise a login page or a proxy's error.
    return CarrowenError::badResponse(UTF8::repaired(std::string_view(body).substr(0, 120)));
}

std::string DriverBoundary::displayHost(const URL& url, const std::string& typed) {
    std::string host = url.host();
    return host.empty() ? typed : host;
}

DriverBoundary::Sleep DriverBoundary::sleepOrCancellable(Sleep sleep) {
    if (sleep) {
        return sleep;
    }
    return [](double seconds) { Cancellation::sleepFor(seconds); };
}

} // namespace carrowen
