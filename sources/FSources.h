#pragma once

#include "ui/FixedDialog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace tw {

inline constexpr const char* kBuiltInPreset = "Built-in";

// What the Sources dialog tells about a preset: its description (links in
// it open in the browser), how its key is written, and whether it takes one.
struct PresetGuide {
    std::string description;
    std::string keyFormat;
    bool takesKey = true;
};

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
    // Each preset's own key by its name ("" for the built-in source's): the
    // dialog shows the chosen preset's, so that a key typed for one service
    // never goes to another. Empty: key is the chosen preset's key.
    std::map<std::string, std::string> keys{};
    // What the dialog tells about each preset by its name ("" for the
    // built-in source); a preset not named takes a key and says nothing.
    std::map<std::string, PresetGuide> guides{};
    // The first entry's name: where the built-in source is none, "None".
    std::string builtIn = kBuiltInPreset;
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
    // Why OK cannot keep the fields as they are (a key of the wrong shape,
    // a country that is none): the sentence shown, the dialog staying open.
    using Check = std::function<std::string(const std::vector<SourceRow>& rows, const Place& place)>;

    TfrmSources(std::vector<SourceRow> rows, Place place, const std::string& keyword, Test test,
                QWidget* parent = nullptr);
    ~TfrmSources() override;

    // What the fields hold now.
    std::vector<SourceRow> Rows() const;
    Place SearchPlace() const;
    std::string Keyword() const;

    // Checks the fields on OK (none by default).
    void SetCheck(Check check) { check_ = std::move(check); }
    // The line below the fields that says where keys are kept.
    void SetKeysNote(const std::string& note);
    // Opens a link of a preset's description (the program's browser).
    void SetOpenLink(std::function<void(const std::string&)> open) { openLink_ = std::move(open); }

private:
    struct RowWidgets {
        QComboBox* preset = nullptr;
        QLineEdit* key = nullptr;
        QPushButton* test = nullptr;
    };
    void TestClick(std::size_t row);
    void PresetChanged(std::size_t row);
    void ShowAbout(std::size_t row);
    void OkClick();
    PresetGuide GuideOf(std::size_t row) const;
    std::string PresetOf(std::size_t row) const;

    std::vector<SourceRow> rows_;
    std::vector<RowWidgets> widgets_;
    // The preset each row shows now, whose key its field holds.
    std::vector<std::string> shown_;
    QTextBrowser* txtPresetAbout_ = nullptr;
    QCheckBox* chkShowKeys_ = nullptr;
    QLabel* lblKeysKept_ = nullptr;
    Place place_;
    QLineEdit* edtCountry_ = nullptr;
    QLineEdit* edtLanguage_ = nullptr;
    QLineEdit* edtTestKeyword_ = nullptr;
    QPlainTextEdit* memTestResult_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    Test test_;
    Check check_;
    std::function<void(const std::string&)> openLink_;
    bool testing_ = false;
};

} // namespace tw
