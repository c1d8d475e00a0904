#pragma once

#include "ui/FixedDialog.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tw {

// One row of the Sources dialog: a source the program asks (an engine
// column, ...), the presets it may take and its key.
struct SourceRow {
    // Names the row and, with the field, its controls ("Google preset").
    std::string label;
    // Offered after the first entry, "Built-in".
    std::vector<std::string> presets;
    // The chosen preset; empty for the built-in source.
    std::string preset;
    std::string key;
};

// The Sources dialog: for each source a preset, a key (never shown) and a
// "Test" button, then the country and language every source searches in
// and the keyword a test asks about. It holds no rules of its own: the
// caller gives the rows, runs the tests and writes what OK leaves.
class TfrmSources : public FixedDialog {
    Q_OBJECT
public:
    struct Place {
        std::string country;
        std::string language;
    };
    // Asks the source of a row, as the dialog's fields set it now, about
    // the keyword, and hands the text to show (the count or why not) to
    // show once the answer has come; show may come after the dialog is
    // gone, and then does nothing.
    using Test = std::function<void(std::size_t row, std::function<void(const std::string&)> show)>;

    TfrmSources(std::vector<SourceRow> rows, Place place, const std::string& keyword, Test test,
                QWidget* parent = nullptr);
    ~TfrmSources() override;

    // What the fields hold now.
    std::vector<SourceRow> Rows() const;
    Place SearchPlace() const;
    std::string Keyword() const;

private:
    struct RowWidgets {
        QComboBox* preset = nullptr;
        QLineEdit* key = nullptr;
        QPushButton* test = nullptr;
    };
    void TestClick(std::size_t row);

    std::vector<SourceRow> rows_;
    std::vector<RowWidgets> widgets_;
    QLineEdit* edtCountry_ = nullptr;
    QLineEdit* edtLanguage_ = nullptr;
    QLineEdit* edtTestKeyword_ = nullptr;
    QPlainTextEdit* memTestResult_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    Test test_;
    bool testing_ = false;
};

inline constexpr const char* kBuiltInPreset = "Built-in";

} // namespace tw
