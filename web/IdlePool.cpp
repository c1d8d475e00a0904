#include "web/IdlePool.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>

namespace tw {

// A connection kept open after its reply, waiting for the next request.
struct IdlePool::Idle {
    explicit Idle(std::unique_ptr<QTcpSocket> kept) : socket(std::move(kept)) { since.start(); }
    Idle(Idle&&) = default;
    Idle& operator=(Idle&&) = default;
    // Its close, as it goes, tells no one.
    ~Idle() {
        if (socket)
            socket->disconnect();
    }

    std::unique_ptr<QTcpSocket> socket;
    QElapsedTimer since;
    // It closed or spoke while idle; it goes on the next turn of the loop.
    bool dead = false;
};

IdlePool::IdlePool() {
    QObject::connect(&sweep_, &QTimer::timeout, &context_, [this] { DropStale(); });
}

IdlePool::~IdlePool() = default;

void IdlePool::Clear() {
    idle_.clear();
}

int IdlePool::Count() const {
    int n = 0;
    for (const auto& [place, list] : idle_)
        n += static_cast<int>(std::count_if(list.begin(), list.end(), [](const Idle& idle) { return !idle.dead; }));
    return n;
}

std::unique_ptr<QTcpSocket> IdlePool::Take(const std::string& place) {
    const auto found = idle_.find(place);
    if (found == idle_.end())
        return nullptr;
    std::vector<Idle>& list = found->second;
    std::unique_ptr<QTcpSocket> socket;
    // The most recently used first: the least likely to have been closed.
    while (!socket && !list.empty()) {
        Idle idle = std::move(list.back());
        list.pop_back();
        idle.socket->disconnect(&context_);
        if (!idle.dead && idle.since.elapsed() < kIdleMs && idle.socket->state() == QAbstractSocket::ConnectedState &&
            idle.socket->bytesAvailable() == 0)
            socket = std::move(idle.socket);
    }
    if (list.empty())
        idle_.erase(found);
    return socket;
}

void IdlePool::Keep(const std::string& place, std::unique_ptr<QTcpSocket> socket) {
    QTcpSocket* s = socket.get();
    // Anything an idle connection does (the server closing it, bytes no one
    // asked for) ends it.
    const auto drop = [this, place, s] { Drop(place, s); };
    QObject::connect(s, &QTcpSocket::readyRead, &context_, drop);
    QObject::connect(s, &QTcpSocket::disconnected, &context_, drop);
    QObject::connect(s, &QTcpSocket::errorOccurred, &context_, drop);
    std::vector<Idle>& list = idle_[place];
    list.emplace_back(std::move(socket));
    if (list.size() > kMostPerPlace)
        list.erase(list.begin());
    if (!sweep_.isActive())
        sweep_.start(kIdleMs);
}

void IdlePool::Drop(const std::string& place, QTcpSocket* socket) {
    const auto found = idle_.find(place);
    if (found == idle_.end())
        return;
    for (Idle& idle : found->second)
        if (idle.socket.get() == socket && !idle.dead) {
            idle.dead = true;
            socket->disconnect(&context_);
            // Inside the socket's own signal: it is closed once that returns.
            QMetaObject::invokeMethod(
                &context_, [this] { DropStale(); }, Qt::QueuedConnection);
        }
}

void IdlePool::DropStale() {
    for (auto it = idle_.begin(); it != idle_.end();) {
        std::erase_if(it->second, [](const Idle& idle) { return idle.dead || idle.since.elapsed() >= kIdleMs; });
        it = it->second.empty() ? idle_.erase(it) : std::next(it);
    }
    if (idle_.empty())
        sweep_.stop();
}

} // namespace tw
