#pragma once

#include "ui/FixedDialog.h"

#include <memory>
#include <string>

namespace Ui {
class TfrmAddKeywords;
}

namespace tw {

// Asks for one keyword typed by hand or for a list file; closes with OK only
// when the input names one way to add keywords (or none at all).
class TfrmAddKeywords : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmAddKeywords(QWidget* parent = nullptr);
    ~TfrmAddKeywords() override;

    // What the dialog closed with: a keyword typed by hand, or else the
    // path of a list file (either may be empty).
    std::string Keyword() const;
    std::string ListPath() const;

private:
    void btnOkClick();
    void btnBrowseClick();
    void edtAddKeywordKeyDown(int key);
    void edtListKeyDown(int key);

    std::unique_ptr<Ui::TfrmAddKeywords> ui_;
};

} // namespace tw
