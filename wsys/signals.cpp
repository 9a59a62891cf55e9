#include "wsys/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <cerrno>

#include "wsys/queue.h"

namespace wsys {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may do next to nothing: it writes the signal's number into a pipe, whose
// other end the message loop watches.
int signalPipe[2] = {-1, -1};
WindowHandle target = 0;

void OnSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    (void)!write(signalPipe[1], &number, 1);
    errno = saved;
}

void PostReceivedSignals() {
    char numbers[16];
    ssize_t got;
    while ((got = read(signalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < got; ++i)
            PostMessage(target, MessageKind::EndSession, numbers[i]);
    }
}

bool WatchSignalPipe() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    // Lives as long as the program, which the signals may end at any time: the application
    // holds it.
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { PostReceivedSignals(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace

void PostEndSignalsTo(WindowHandle window) {
    static const bool watching = WatchSignalPipe();
    (void)watching;
    target = window;
}

}  // namespace wsys
