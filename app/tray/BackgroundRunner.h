#pragma once

#include <QThreadPool>

#include <functional>
#include <stop_token>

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

    // Runs the work on a worker, under the runner's cancellation token; an exception it
    // lets out is dropped (model operations do not throw).
    void run(std::function<void()> work);
    // Cancels the work that runs and all work started from now on: their waits and
    // exchanges end at once (the end of the application).
    void cancelAll();
    // Waits until every piece of work started so far has ended (tests, and the end of the
    // application).
    void waitForDone();
    // The same with a limit in milliseconds; false when work still runs.
    bool waitForDone(int milliseconds);

private:
    std::stop_source stop_;
    QThreadPool pool_;
};

} // namespace carrowen
