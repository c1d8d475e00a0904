#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QTcpSocket;

namespace tw {

// Connections whose reply left them open, waiting for the next request to
// the same place (scheme, host and port): at most kIdleMs each, the
// kMostPerPlace most recent per place. One that closes or sends anything
// while it waits is dropped.
class IdlePool {
public:
    static constexpr int kIdleMs = 30000;
    static constexpr std::size_t kMostPerPlace = 32;

    IdlePool();
    ~IdlePool();
    IdlePool(const IdlePool&) = delete;
    IdlePool& operator=(const IdlePool&) = delete;

    // A live connection to place, the most recently kept first; none when
    // there is none.
    std::unique_ptr<QTcpSocket> Take(const std::string& place);
    void Keep(const std::string& place, std::unique_ptr<QTcpSocket> socket);
    // Closes every kept connection.
    void Clear();
    // Connections kept and still alive.
    int Count() const;

private:
    struct Idle;
    void Drop(const std::string& place, QTcpSocket* socket);
    void DropStale();

    std::unordered_map<std::string, std::vector<Idle>> idle_;
    QTimer sweep_;
    // The sockets' signals and the queued drops go with the pool.
    QObject context_;
};

} // namespace tw
