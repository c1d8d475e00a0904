#pragma once

#include "suggest/core/SecurityImage.h"
#include "ui/FixedDialog.h"
#include "web/core/Proxy.h"

#include <memory>
#include <string>

namespace Ui {
class TfrmCaptcha;
}

namespace tw {

class TlsTrust;

inline constexpr const char* kEmptyPasswordMessage = "Please enter a password.";

// The security image dialog: shows the service's image, takes the user's
// answer and the page's two hidden values. It sends nothing itself.
class TfrmCaptcha : public FixedDialog {
    Q_OBJECT
public:
    // pageText: the service's page with the image; proxy and trust: the
    // ones the picture is loaded with, those of the pages. trust must
    // outlive the dialog.
    explicit TfrmCaptcha(TlsTrust& trust, std::string pageText = {}, ProxySetting proxy = {},
                         QWidget* parent = nullptr);
    ~TfrmCaptcha() override;

    // Taken from the page when the dialog is shown; empty before.
    const std::string& RandomValue() const { return fields_.RandomValue; }
    const std::string& SeedValue() const { return fields_.SeedValue; }
    const std::string& ImageUrl() const { return fields_.ImageUrl; }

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
    const std::string pageText_;
    const ProxySetting proxy_;
    TlsTrust& trust_;
    SecurityImageFields fields_;
};

} // namespace tw
