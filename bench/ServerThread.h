#pragma once

// Test servers on a thread of their own, so that a blocking client in the
// benchmark cannot stall them.
#include <QEventLoop>
#include <QThread>
#include <functional>
#include <future>
#include <memory>

namespace tw::bench {

class ServerThread {
public:
    // make runs on the server thread: it builds the servers (kept alive
    // until the thread ends) and may note their addresses in variables of
    // the caller, which are set once the constructor returns.
    explicit ServerThread(std::function<std::shared_ptr<void>()> make) {
        std::promise<void> ready;
        auto done = ready.get_future();
        thread_ = QThread::create([&ready, &make] {
            const std::shared_ptr<void> servers = make();
            ready.set_value();
            QEventLoop loop;
            loop.exec();
        });
        thread_->start();
        done.get();
    }
    ~ServerThread() {
        thread_->quit();
        thread_->wait();
        delete thread_;
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

private:
    QThread* thread_ = nullptr;
};

} // namespace tw::bench
