#pragma once

#include <QThreadPool>

#include <functional>

namespace carrowen {

// The worker threads that run the model's blocking operations, so the interface thread
// never waits on the network, the keyring or NetworkManager. Destroying the runner waits for
// the work that runs (the caller cancels long operations first).
class BackgroundRunner {
public:
    BackgroundRunner();
    ~BackgroundRunner();
    BackgroundRunner(const BackgroundRunner&) = delete;
    BackgroundRunner& operator=(const BackgroundRunner&) = delete;

    // Runs the work on a worker; an exception it lets out is dropped (model operations do
    // not throw).
    void run(std::function<void()> work);
    // Waits until every piece of work started so far has ended (tests, and the end of the
    // application).
    void waitForDone();
    // The same with a limit in milliseconds; false when work still runs.
    bool waitForDone(int milliseconds);

private:
    QThreadPool pool_;
};

} // namespace carrowen
