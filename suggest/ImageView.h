#pragma once

#include "web/core/Proxy.h"

#include <QByteArray>
#include <QLabel>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace tw {

class TlsTrust;

// Shows the picture that an http or https address returns, loaded over a
// connection of its own with the rules of the page downloads (NetworkRules.h:
// the proxy, the redirect limit; TlsTrust.h: the trust for https). The address comes from
// a downloaded page, so nothing but http and https is ever loaded and only a
// few MB are read; whatever cannot be shown is said in a short text in place
// of the picture.
class ImageView : public QLabel {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Shown, NotHttp, Unreachable, TooLarge, NotPicture };
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    // A reply that sends nothing for this long is given up.
    static constexpr int kStallTimeoutMs = 30000;

    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    // Where later loads connect first: the proxy the pages go through, so
    // that a user behind one sees the picture too. None by default; never a
    // proxy from the environment.
    void SetProxy(const ProxySetting& proxy);
    // The trust https pictures are checked with: the window's, which must
    // outlive the view. A view given none shows no https picture.
    void SetTrust(TlsTrust& trust) { trust_ = &trust; }
    // Drops any load under way and loads the address.
    void Navigate(const std::string& address);
    const std::string& Address() const { return address_; }
    State CurrentState() const { return state_; }
    static QString TextOf(State state);

signals:
    // Once per Navigate, when the view shows its picture or its final text.
    void loadFinished();

private:
    void Load(const QUrl& url);
    void FollowRedirect();
    void Drop();
    void Finish(State state);
    void TakeData();
    void ReplyFinished();

    QNetworkAccessManager* network_;
    TlsTrust* trust_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QByteArray data_;
    std::string address_;
    State state_ = State::Empty;
    // Redirects followed since Navigate.
    int redirects_ = 0;
};

} // namespace tw
