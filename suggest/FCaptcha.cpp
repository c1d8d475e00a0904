/*
 * Runs the security image dialog: on each show that is not spontaneous it reads the image address
 * and two hidden values from the page text, then loads the picture with the given proxy and trust.
 * OK closes the dialog only when the answer box holds text. Clicks and the show work run through
 * RunHandler under a handler name.
 */
#include "suggest/FCaptcha.h"

#include "suggest/ImageView.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FCaptcha.h"

#include <QShowEvent>

namespace tw {

TfrmCaptcha::TfrmCaptcha(TlsTrust& trust, std::string pageText, ProxySetting proxy, QWidget* parent)
    : FixedDialog(parent), ui_(std::make_unique<Ui::TfrmCaptcha>()), pageText_(std::move(pageText)),
      proxy_(std::move(proxy)), trust_(trust) {
    ui_->setupUi(this);
    FixFrame();
    connect(ui_->btnOk, &QPushButton::clicked, this, [this] { RunHandler("btnOkClick", [this] { btnOkClick(); }); });
    connect(ui_->btnCancel, &QPushButton::clicked, this,
            [this] { RunHandler("btnCancelClick", [this] { btnCancelClick(); }); });
}

TfrmCaptcha::~TfrmCaptcha() = default;

void TfrmCaptcha::showEvent(QShowEvent* event) {
    FixedDialog::showEvent(event);
    // Shows sent by the window system, such as a restore, are spontaneous; skipping them keeps the
    // page from being read and the image loaded again.
    if (event->spontaneous())
        return;
    ui_->edtPassword->setFocus(Qt::OtherFocusReason);
    RunHandler("FormShow", [this] { FormShow(); });
}

void TfrmCaptcha::FormShow() {
    LoadSecurityImage();
}

void TfrmCaptcha::LoadSecurityImage() {
    fields_ = ReadSecurityImageFields(pageText_);
    ui_->EmbeddedWB1->SetProxy(proxy_);
    ui_->EmbeddedWB1->SetTrust(trust_);
    ui_->EmbeddedWB1->Navigate(fields_.ImageUrl);
}

std::string TfrmCaptcha::Answer() const {
    return FromQ(ui_->edtPassword->text());
}

void TfrmCaptcha::btnOkClick() {
    // Not trimmed: white space alone is an answer.
    if (ui_->edtPassword->text().isEmpty()) {
        ShowMessageBox(kEmptyPasswordMessage);
        return;
    }
    accept();
}

void TfrmCaptcha::btnCancelClick() {
    reject();
}

} // namespace tw
