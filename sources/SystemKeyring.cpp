#include "sources/SystemKeyring.h"

#ifdef TARNWICK_HAS_KEYCHAIN
#include "ui/QtText.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>
#elif defined(_WIN32)
#include "ui/QtText.h"

#include <windows.h>

#include <wincred.h>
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
#elif defined(_WIN32)
namespace {
// One generic entry per key, named so that the user finds it in the Credential
// Manager's list; the key is its UTF-8 bytes.
std::wstring Target(const std::string& name) {
    return ToQ("Tarnwick/" + name).toStdWString();
}

std::string SystemWords(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words = length ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed() : QString();
    LocalFree(text);
    // It stands inside the Sources dialog's sentences.
    while (words.endsWith(u'.'))
        words.chop(1);
    const std::string number = "error " + std::to_string(code);
    return words.isEmpty() ? number : FromQ(words) + " (" + number + ")";
}

// What a generic entry keeps since Windows 7 (the SDK's
// CRED_MAX_CREDENTIAL_BLOB_SIZE); mingw-w64's header still has older SDKs' 512.
constexpr std::size_t kLongestKey = 5 * 512;

class CredentialManager : public KeyStore {
public:
    std::string Name() const override { return "the Windows Credential Manager"; }

    Result Read(const std::string& name) override {
        CREDENTIALW* credential = nullptr;
        if (!CredReadW(Target(name).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            const DWORD code = GetLastError();
            if (code == ERROR_NOT_FOUND)
                return {false, {}, "it has no entry Tarnwick/" + name};
            return {false, {}, SystemWords(code)};
        }
        std::string key;
        if (credential->CredentialBlob && credential->CredentialBlobSize)
            key.assign(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
        CredFree(credential);
        return {true, key, {}};
    }

    Result Write(const std::string& name, const std::string& key) override {
        // Refused here in words that name the limit, before the system refuses it.
        if (key.size() > kLongestKey)
            return {false,
                    {},
                    "a key of " + std::to_string(key.size()) + " bytes is longer than it keeps (" +
                        std::to_string(kLongestKey) + ")"};
        std::wstring target = Target(name);
        std::string blob = key;
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
        credential.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (!CredWriteW(&credential, 0))
            return {false, {}, SystemWords(GetLastError())};
        return {true, {}, {}};
    }

    std::string Unavailable() override {
        // An entry that is not there: a Credential Manager that answers says so.
        // Store names always hold a slash, so the probe is no one's key.
        CREDENTIALW* credential = nullptr;
        if (CredReadW(Target("probe").c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            CredFree(credential);
            return {};
        }
        const DWORD code = GetLastError();
        return code == ERROR_NOT_FOUND ? std::string() : SystemWords(code);
    }
};
} // namespace

std::unique_ptr<KeyStore> SystemKeyring() {
    return std::make_unique<CredentialManager>();
}
#else
std::unique_ptr<KeyStore> SystemKeyring() {
    return nullptr;
}
#endif

} // namespace tw
