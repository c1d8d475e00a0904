#pragma once

#include "ui/FixedDialog.h"
#include "web/core/Proxy.h"

#include <memory>
#include <string>

namespace Ui {
class TfrmCaptcha;
}

namespace tw {

inline constexpr const char* kEmptyPasswordMessage = "Please enter a password.";

// The security image dialog: shows the service's image, takes the user's
// answer and the page's two hidden values. It sends nothing itself.
class TfrmCaptcha : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmCaptcha(QWidget* parent = nullptr);
    ~TfrmCaptcha() override;

    // Set by the caller before the dialog is shown.
    std::string PageText;
    // The proxy the picture is loaded through: the one the pages go through.
    ProxySetting Proxy;
    // Taken from PageText when the dialog is shown.
    std::string RandomValue;
    std::string SeedValue;
    std::string ImageUrl;

    // What the user typed, as typed, once the dialog closed with OK.
    std::string Answer() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void LoadSecurityImage();
    void btnOkClick();
    void btnCancelClick();

    std::unique_ptr<Ui::TfrmCaptcha> ui_;
};

} // namespace tw
