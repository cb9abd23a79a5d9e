#pragma once

namespace platform {

// The application object's termination: "NSApplicationWillTerminateNotification"
// is posted on the default centre on the main thread when the application's
// event loop is about to end.
class Application {
public:
    static constexpr const char* kWillTerminate = "NSApplicationWillTerminateNotification";

    // Once, with a QCoreApplication: post will-terminate when it quits.
    static void start();
    // An interrupt signal asks the application to quit the normal way
    // (will-terminate observers run; the exit status is the application's).
    static void quitOnInterrupt();
    // Asks the application to quit.
    static void terminate();
};

} // namespace platform
