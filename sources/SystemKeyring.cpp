#include "sources/SystemKeyring.h"

#ifdef TARNWICK_HAS_KEYCHAIN
#include "ui/QtText.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>
#endif

namespace tw {

#ifdef TARNWICK_HAS_KEYCHAIN
namespace {
const QString kService = QStringLiteral("Tarnwick");
// A keyring that asks the user to unlock it waits for the answer; one that
// never answers is given up on.
constexpr int kLongestWaitMs = 120 * 1000;

struct Answer {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    std::string text;
    std::string why;
};

// Runs a job to its end (or gives up on it) and hands back what it said.
// The job deletes itself once it has finished, even after a wait given up.
Answer Run(QKeychain::Job* job) {
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [answer, &loop](QKeychain::Job* done) {
        answer->finished = true;
        answer->error = done->error();
        answer->why = FromQ(done->errorString());
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            answer->text = FromQ(read->textData());
        loop.quit();
    });
    QTimer::singleShot(kLongestWaitMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!answer->finished)
        loop.exec();
    if (!answer->finished)
        answer->why = "the keyring did not answer within " + std::to_string(kLongestWaitMs / 1000) + " s";
    else if (answer->why.empty())
        answer->why = "the keyring refused";
    return *answer;
}

class Keyring : public KeyStore {
public:
    std::string Name() const override { return "the system keyring"; }

    Result Read(const std::string& name) override {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(ToQ(name));
        const Answer answer = Run(job);
        if (!answer.finished || answer.error != QKeychain::NoError)
            return {false, {}, answer.why};
        return {true, answer.text, {}};
    }

    Result Write(const std::string& name, const std::string& key) override {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(ToQ(name));
        job->setTextData(ToQ(key));
        const Answer answer = Run(job);
        if (!answer.finished || answer.error != QKeychain::NoError)
            return {false, {}, answer.why};
        return {true, {}, {}};
    }

    std::string Unavailable() override {
        // An entry that is not there: a keyring that answers says so.
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(QStringLiteral("Tarnwick/probe"));
        const Answer answer = Run(job);
        const bool answers =
            answer.finished && (answer.error == QKeychain::NoError || answer.error == QKeychain::EntryNotFound);
        return answers ? std::string() : answer.why;
    }
};
} // namespace

std::unique_ptr<KeyStore> SystemKeyring() {
    return std::make_unique<Keyring>();
}
#else
std::unique_ptr<KeyStore> SystemKeyring() {
    return nullptr;
}
#endif

} // namespace tw
