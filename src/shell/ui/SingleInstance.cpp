/*
 * Holds both sides of the single-copy handover over a local socket, framed by hv::encode and
 * hv::decode. decode returns the bytes it used: 0 for an incomplete message, below 0 for bad data.
 * tryHandOver connects to the per-user name and sends a raise; for a file it then sends initiate,
 * poke and terminate, each awaiting its reply within one shared deadline. The server buffers each
 * connection's bytes and feeds every complete message to that connection's ServerSession. It
 * writes the reply before emitting the raise or file signal.
 */
#include "shell/ui/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <memory>
#include <unistd.h>

namespace nephow::shell::ui {
namespace hv = shell::handover;

namespace {

// Sends one message and waits for its answer; false on a time-out or a broken connection.
bool exchange(QLocalSocket& socket, std::string& pending, const hv::Message& m, hv::Message& reply,
              const QDeadlineTimer& deadline) {
    const std::string bytes = hv::encode(m);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // A false wait with nothing left to write is not a failure; only bytes still unsent end the
    // exchange.
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        if (socket.bytesToWrite() > 0) return false;
    }
    for (;;) {
        // Bytes already pending are decoded first, so a reply read along with an earlier one is
        // used without waiting.
        const long used = hv::decode(pending, reply);
        if (used < 0) return false;
        if (used > 0) {
            pending.erase(0, static_cast<std::size_t>(used));
            return true;
        }
        // Every exchange of one handover draws on the same deadline, so timeoutMs bounds the whole
        // conversation, not each message.
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        const QByteArray got = socket.readAll();
        pending.append(got.constData(), static_cast<std::size_t>(got.size()));
    }
}

} // namespace

QString singleInstanceName() {
    // The name joins kService with the real user id, so each user's copies reach only their own
    // server.
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(hv::kService)).arg(::getuid());
}

bool tryHandOver(const QString& fileOrEmpty, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(singleInstanceName());
    // When no server connects in time, the result is false and the caller goes on as the first
    // copy.
    if (!socket.waitForConnected(timeoutMs)) return false;
    const QDeadlineTimer deadline(timeoutMs);
    std::string pending;
    hv::Message reply;
    // Like the posted raise request: the first copy comes to the front and plays its sound.
    if (!exchange(socket, pending, hv::raiseMessage(true), reply, deadline)) return true;
    if (!fileOrEmpty.isEmpty()) {
        // The absolute path is put in file-system encoding; the server turns it back with
        // QFile::decodeName.
        const QByteArray name = QFile::encodeName(QFileInfo(fileOrEmpty).absoluteFilePath());
        // The poke and the terminate go out only after the initiate is answered with Ack; their
        // own results are not checked.
        if (exchange(socket, pending, hv::initiateMessage(hv::kService, hv::kTopic), reply, deadline) &&
            reply.type == hv::Type::Ack) {
            exchange(socket, pending, hv::pokeFileName(std::string_view(name.constData(), name.size())),
                     reply, deadline);
            exchange(socket, pending, hv::terminateMessage(), reply, deadline);
        }
    }
    socket.disconnectFromServer();
    return true;
}

SingleInstanceServer::SingleInstanceServer(QObject* parent) : QObject(parent) {
    // UserAccessOption restricts the socket to the same user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceServer::accept);
}

bool SingleInstanceServer::listen(const QString& name) {
    if (server_.listen(name)) return true;
    // Nobody answered on the name (the caller tried to hand over first): a crashed copy's socket file.
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

void SingleInstanceServer::accept() {
    // Takes every connection waiting, not just one, since several may arrive before this slot
    // runs.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // The buffer and the session are held by the lambda, so they live exactly as long as its
        // connection to the socket.
        auto buffer = std::make_shared<std::string>();
        auto session = std::make_shared<hv::ServerSession>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, session] {
            const QByteArray got = socket->readAll();
            buffer->append(got.constData(), static_cast<std::size_t>(got.size()));
            for (;;) {
                hv::Message m;
                const long used = hv::decode(*buffer, m);
                // Undecodable bytes end the connection at once.
                if (used < 0) {
                    socket->abort();
                    return;
                }
                // An incomplete message waits for the next readyRead; the buffer keeps its start.
                if (used == 0) return;
                buffer->erase(0, static_cast<std::size_t>(used));
                hv::Event event;
                const std::string reply =
                    session->handle(m, context_ ? context_() : hv::PokeContext{}, event);
                socket->write(reply.data(), static_cast<qint64>(reply.size()));
                socket->flush();
                // The signals come after write and flush, so the second copy has its answer before
                // the slots act.
                if (event.kind == hv::Event::Raise) emit raiseRequested(event.playSound);
                if (event.kind == hv::Event::OpenFile)
                    emit fileHandedOver(QFile::decodeName(QByteArray::fromStdString(event.fileName)));
            }
        });
    }
}

} // namespace nephow::shell::ui
