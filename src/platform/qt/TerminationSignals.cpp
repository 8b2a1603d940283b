#include "platform/qt/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nephow::platform {
namespace {

// The write end of the self-pipe; a signal handler can do nothing but write a byte. One process, one
// pipe: this is the only process-wide state of the Qt platform layer.
int gSignalWriteFd = -1;

void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    if (gSignalWriteFd >= 0) [[maybe_unused]]
        auto n = ::write(gSignalWriteFd, &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
    gSignalWriteFd = fds[0];
    notifier_ = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(static_cast<int>(notifier_->socket()), &byte, 1) == 1)
            emit terminationRequested(byte);
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
    if (notifier_) ::close(static_cast<int>(notifier_->socket()));
    if (gSignalWriteFd >= 0) ::close(gSignalWriteFd);
    gSignalWriteFd = -1;
}

} // namespace nephow::platform
