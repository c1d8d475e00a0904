#pragma once

#include "ui/FixedDialog.h"

#include <memory>

namespace Ui {
class TfrmSelSearch;
}

namespace tw {

// The search type dialog shown at the start of every "Gather Data" run. Its
// layout decides everything: only the first box counts (ticked: a precise
// search, not ticked: a broad one), whatever the second shows; the third,
// "in titles", when ticked, asks for the counts KGR is made of instead.
class TfrmSelSearch : public FixedDialog {
    Q_OBJECT
public:
    explicit TfrmSelSearch(QWidget* parent = nullptr);
    ~TfrmSelSearch() override;

    // What the boxes say now: true for a precise search.
    bool PreciseChosen() const;
    // True when "in titles" (allintitle:) is ticked.
    bool InTitlesChosen() const;

private:
    std::unique_ptr<Ui::TfrmSelSearch> ui_;
};

// The dialog while it is open; null otherwise. A fresh one for every start.
extern TfrmSelSearch* frmSelSearch;

} // namespace tw
