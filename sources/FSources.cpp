/*
 * Builds and runs the Sources dialog. The constructor lays out one grid row per SourceRow (preset
 * combo, hidden key field, Test button), then the preset description, the country, language and
 * test keyword fields, the test result box, OK and Cancel, and a hidden keys note, chaining the
 * tab order as it goes. Each row keeps one key per preset in rows_[i].keys, and shown_[i] names
 * the preset whose key the field holds. PresetChanged files the field's text under the old name
 * before loading the new one, and Rows files it the same way. Tests and the OK check are the
 * caller's callbacks, and the dialog only shows what they return.
 */
#include "sources/FSources.h"

#include "sources/core/Countries.h"
#include "ui/QtText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

namespace tw {

namespace {
// The key fields' least width, in pixels.
constexpr int kKeyFieldWidth = 240;
// Heights, in lines of the field's font, of the test result box and of the preset description; 12
// pixels are added to each.
constexpr int kResultLines = 6;
constexpr int kAboutLines = 7;

// A description as the dialog shows it: its lines kept, its addresses links.
QString AboutHtml(const std::string& text) {
    // Escaped before the links are added, so the anchors added below are the only markup.
    QString html = ToQ(text).toHtmlEscaped();
    // The address may not end in . , ; : or ), so an address ending a sentence links without its
    // full stop. Static: the expression is built once.
    static const QRegularExpression address(QStringLiteral("(https?://[^\\s<>\"()]*[^\\s<>\"().,;:])"));
    html.replace(address, QStringLiteral("<a href=\"\\1\">\\1</a>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// The list a place field offers: "United Kingdom — gb" and so on.
QCompleter* PlaceCompleter(const std::vector<PlaceName>& places, QLineEdit* field) {
    QStringList entries;
    for (const PlaceName& place : places)
        entries << ToQ(ListEntry(place));
    // The model and the completer are both children of the field, so they go when it goes.
    auto* completer = new QCompleter(new QStringListModel(entries, field), field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Case aside, typed text may match anywhere in an entry: "kingdom" offers "United Kingdom —
    // gb".
    completer->setFilterMode(Qt::MatchContains);
    completer->setMaxVisibleItems(12);
    field->setCompleter(completer);
    return completer;
}

// The down arrow in a place field opens its whole list, as in a combo box.
class OpenListOnDown : public QObject {
public:
    // A child of the field, so it is deleted with the field.
    OpenListOnDown(QLineEdit* field, QCompleter* completer) : QObject(field), completer_(completer) {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only while the list is shut: once it is open, Down moves through it as usual.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
            !completer_->popup()->isVisible()) {
            // An empty prefix lists every entry, not just those matching the text typed. Returning
            // true keeps the key from the field.
            completer_->setCompletionPrefix(QString());
            completer_->complete();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCompleter* completer_;
};

// How the field shows a code: its list entry when the list knows it ("uk"
// as gb's).
QString PlaceText(const std::string& code, const std::vector<PlaceName>& places,
                  std::optional<std::string> (*codeOf)(std::string_view)) {
    // codeOf turns a code or name into the code the list uses. If it knows none, or no entry has
    // that code, the code shows as given.
    const auto known = codeOf(code);
    for (const PlaceName& place : places)
        if (known && place.code == *known)
            return ToQ(ListEntry(place));
    return ToQ(code);
}

// "Google" stays "Google"; anything but letters and digits is left out of
// object names ("Searches (monthly)" gives "Searchesmonthly").
QString NamePart(const std::string& label) {
    QString part;
    // QChar::isLetterOrNumber holds for letters of any script, so those stay.
    for (const QChar c : ToQ(label))
        if (c.isLetterOrNumber())
            part += c;
    return part;
}

// A combo box as screen readers should meet it everywhere: named by its
// accessible name ("Google preset"), its value the entry shown. On Unix Qt
// names a combo box by the entry shown, so that a screen reader could not
// tell one row's preset from another's. The list of entries stays its child.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // Without an accessible name the entry shown names the box, as on Unix.
        if (t == QAccessible::Name && !Combo()->accessibleName().isEmpty())
            return Combo()->accessibleName();
        if (t == QAccessible::Name || t == QAccessible::Value)
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded follows whether the list view is on screen.
        s.expanded = Combo()->view()->isVisible();
        return s;
    }
    // The one child is the combo box's list view, reached as index 0.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), setFocusAction()}; }
    void doAction(const QString& action) override {
        // Press opens the list too, as showing the menu does.
        if (action == showMenuAction() || action == pressAction())
            Combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object) {
    // Only combo boxes with an accessible name get this interface. nullptr leaves the rest to Qt's
    // own; the preset boxes get their names as they are made.
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType() &&
        !static_cast<QWidget*>(object)->accessibleName().isEmpty())
        return new NamedComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

// The buddy takes focus when the label's & shortcut is pressed.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

TfrmSources::TfrmSources(std::vector<SourceRow> rows, Place place, const std::string& keyword, Test test,
                         QWidget* parent)
    : FixedDialog(parent), rows_(std::move(rows)), test_(std::move(test)) {
    // A static's initializer, so the factory is installed once per process, however often the
    // dialog opens.
    static const bool namedCombos = (QAccessible::installFactory(NamedComboFactory), true);
    Q_UNUSED(namedCombos);
    setObjectName(QStringLiteral("frmSources"));
    setWindowTitle(QStringLiteral("Sources"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Preset"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Key"), this), 0, 2);
    QWidget* previous = nullptr;
    // Puts each widget after the one before it in tab order; previous is shared by every call made
    // below.
    const auto chain = [&previous](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const SourceRow& row = rows_[i];
        const QString label = ToQ(row.label);
        const QString name = NamePart(row.label);
        RowWidgets w;
        w.preset = new QComboBox(this);
        w.preset->setObjectName(QStringLiteral("cmb%1Preset").arg(name));
        w.preset->setAccessibleName(label + QStringLiteral(" preset"));
        w.preset->addItem(ToQ(row.builtIn));
        for (const std::string& preset : row.presets)
            w.preset->addItem(ToQ(preset));
        // findText gives -1 for a saved preset no longer offered, and max then falls back to the
        // first entry.
        const int chosen = row.preset.empty() ? 0 : w.preset->findText(ToQ(row.preset));
        w.preset->setCurrentIndex(std::max(chosen, 0));

        w.key = new QLineEdit(this);
        w.key->setObjectName(QStringLiteral("edt%1Key").arg(name));
        w.key->setAccessibleName(label + QStringLiteral(" key"));
        w.key->setEchoMode(QLineEdit::Password);
        w.key->setMinimumWidth(kKeyFieldWidth);
        // The row's key is its chosen preset's and, for a section made by
        // hand, the built-in source's own.
        rows_[i].keys.try_emplace(std::string(), row.key);
        // try_emplace above leaves an existing built-in key alone. The chosen preset's entry then
        // becomes row.key, so when the built-in is chosen its entry is overwritten too.
        shown_.push_back(w.preset->currentIndex() <= 0 ? std::string() : FromQ(w.preset->currentText()));
        rows_[i].keys[shown_.back()] = row.key;
        w.key->setText(ToQ(row.key));
        connect(w.preset, &QComboBox::currentIndexChanged, this,
                [this, i] { Handle("cmbPresetChange", [this, i] { PresetChanged(i); }); });

        w.test = new QPushButton(QStringLiteral("Test"), this);
        w.test->setObjectName(QStringLiteral("btn%1Test").arg(name));
        w.test->setAccessibleName(label + QStringLiteral(" test"));
        // Otherwise a focused Test button would become the one Enter presses instead of OK.
        w.test->setAutoDefault(false);
        connect(w.test, &QPushButton::clicked, this,
                [this, i] { Handle("btnTestClick", [this, i] { TestClick(i); }); });

        // Row 0 holds the headings, so source i sits on grid row i + 1.
        grid->addWidget(Caption(label, w.preset, this), static_cast<int>(i) + 1, 0);
        grid->addWidget(w.preset, static_cast<int>(i) + 1, 1);
        grid->addWidget(w.key, static_cast<int>(i) + 1, 2);
        grid->addWidget(w.test, static_cast<int>(i) + 1, 3);
        chain(w.preset);
        chain(w.key);
        chain(w.test);
        widgets_.push_back(w);
    }
    // Run once all rows exist to set each key field's state from its guide. shown_ already names
    // the chosen preset, so the key is filed and reloaded unchanged; txtPresetAbout_ is still
    // null, so no description is drawn.
    for (std::size_t i = 0; i < widgets_.size(); ++i)
        PresetChanged(i);

    chkShowKeys_ = new QCheckBox(QStringLiteral("S&how keys"), this);
    chkShowKeys_->setObjectName(QStringLiteral("chkShowKeys"));
    chkShowKeys_->setAccessibleName(QStringLiteral("Show keys"));
    chkShowKeys_->setAccessibleDescription(QStringLiteral("Shows the keys as typed instead of dots"));
    // One box switches every row's key field at once.
    connect(chkShowKeys_, &QCheckBox::toggled, this, [this](bool show) {
        for (const RowWidgets& w : widgets_)
            w.key->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    });
    grid->addWidget(chkShowKeys_, 0, 3);
    chain(chkShowKeys_);

    txtPresetAbout_ = new QTextBrowser(this);
    txtPresetAbout_->setObjectName(QStringLiteral("txtPresetAbout"));
    txtPresetAbout_->setAccessibleName(QStringLiteral("About the preset"));
    txtPresetAbout_->setAccessibleDescription(
        QStringLiteral("What the chosen row's preset is, what it costs and how its key is written"));
    // Links are not followed here: anchorClicked hands them to openLink_, and without one a click
    // does nothing.
    txtPresetAbout_->setOpenLinks(false);
    txtPresetAbout_->setTabChangesFocus(true);
    txtPresetAbout_->setFixedHeight(txtPresetAbout_->fontMetrics().lineSpacing() * kAboutLines + 12);
    connect(txtPresetAbout_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (openLink_)
            openLink_(FromQ(url.toString()));
    });
    // The description sits under the last source row.
    const int aboutRow = static_cast<int>(rows_.size()) + 1;
    grid->addWidget(txtPresetAbout_, aboutRow, 0, 1, 4);
    chain(txtPresetAbout_);
    // The line tells about the row being worked on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus on any of a row's three controls shows that row's description; focus anywhere else
        // leaves the last one shown. The connection is dropped when the dialog goes, since this is
        // its context.
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            if (now && (now == widgets_[i].preset || now == widgets_[i].key || now == widgets_[i].test))
                ShowAbout(i);
    });
    if (!widgets_.empty())
        ShowAbout(0);

    const auto field = [this](const char* objectName, const char* accessible, const std::string& text) {
        auto* edit = new QLineEdit(ToQ(text), this);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setAccessibleName(QString::fromLatin1(accessible));
        return edit;
    };
    // Kept as given, so SearchPlace can return the file's own spelling of a code.
    place_ = place;
    const std::vector<PlaceName> countries = CountryNames();
    const std::vector<PlaceName> languages = LanguageNames();
    edtCountry_ = field("edtCountry", "Country", {});
    edtCountry_->setText(PlaceText(place.country, countries, CountryCodeOf));
    edtCountry_->setToolTip(QStringLiteral("A country's name or code, such as United Kingdom or gb; Down lists them"));
    edtCountry_->setAccessibleDescription(edtCountry_->toolTip());
    // The filter is a child of the field and lives as long as it does.
    new OpenListOnDown(edtCountry_, PlaceCompleter(countries, edtCountry_));
    edtLanguage_ = field("edtLanguage", "Language", {});
    edtLanguage_->setText(PlaceText(place.language, languages, LanguageCodeOf));
    edtLanguage_->setToolTip(
        QStringLiteral("A language's name or code, such as English, en or pt-BR; Down lists them"));
    edtLanguage_->setAccessibleDescription(edtLanguage_->toolTip());
    new OpenListOnDown(edtLanguage_, PlaceCompleter(languages, edtLanguage_));
    edtTestKeyword_ = field("edtTestKeyword", "Test keyword", keyword);
    edtTestKeyword_->setToolTip(QStringLiteral("The keyword \"Test\" asks about"));
    const int placeRow = aboutRow + 1;
    grid->addWidget(Caption(QStringLiteral("&Country"), edtCountry_, this), placeRow, 0);
    grid->addWidget(edtCountry_, placeRow, 1);
    grid->addWidget(Caption(QStringLiteral("&Language"), edtLanguage_, this), placeRow + 1, 0);
    grid->addWidget(edtLanguage_, placeRow + 1, 1);
    grid->addWidget(Caption(QStringLiteral("Test &keyword"), edtTestKeyword_, this), placeRow + 2, 0);
    grid->addWidget(edtTestKeyword_, placeRow + 2, 1, 1, 2);

    memTestResult_ = new QPlainTextEdit(this);
    memTestResult_->setObjectName(QStringLiteral("memTestResult"));
    memTestResult_->setAccessibleName(QStringLiteral("Test result"));
    memTestResult_->setReadOnly(true);
    memTestResult_->setTabChangesFocus(true);
    memTestResult_->setFixedHeight(memTestResult_->fontMetrics().lineSpacing() * kResultLines + 12);
    grid->addWidget(memTestResult_, placeRow + 3, 0, 1, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOk_ = buttons->button(QDialogButtonBox::Ok);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setAccessibleName(QStringLiteral("OK"));
    btnOk_->setDefault(true);
    btnCancel_ = buttons->button(QDialogButtonBox::Cancel);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Handle("btnOkClick", [this] { OkClick(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chain(edtCountry_);
    chain(edtLanguage_);
    chain(edtTestKeyword_);
    chain(memTestResult_);
    chain(btnOk_);
    chain(btnCancel_);

    // Hidden until SetKeysNote gives it text.
    lblKeysKept_ = new QLabel(this);
    lblKeysKept_->setObjectName(QStringLiteral("lblKeysKept"));
    lblKeysKept_->setAccessibleName(QStringLiteral("Where keys are kept"));
    lblKeysKept_->setWordWrap(true);
    lblKeysKept_->setTextFormat(Qt::PlainText);
    lblKeysKept_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblKeysKept_);
    layout->addWidget(buttons);
    adjustSize();
    FixFrame();
    // With no rows, focus stays where Qt puts it.
    if (!widgets_.empty())
        widgets_.front().preset->setFocus();
}

TfrmSources::~TfrmSources() = default;

// A copy with the fields' text. The key is filed under shown_[i] as PresetChanged files it, so
// keys holds what was typed for the preset shown.
std::vector<SourceRow> TfrmSources::Rows() const {
    std::vector<SourceRow> rows = rows_;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowWidgets& w = widgets_[i];
        rows[i].preset = PresetOf(i);
        rows[i].key = FromQ(w.key->text());
        rows[i].keys[shown_[i]] = rows[i].key;
    }
    return rows;
}

// Example: the file says "uk" and the field shows "United Kingdom — gb". Both give gb, so "uk" is
// returned. Text no list knows is returned as typed, trimmed: a country is lowercased, a language
// keeps its case ("pt-BR").
TfrmSources::Place TfrmSources::SearchPlace() const {
    // A code the list knows as the one given keeps the form it was given
    // in ("uk" stays as the file has it until the user picks another).
    const std::string countryText = FromQ(edtCountry_->text());
    const auto country = CountryCodeOf(countryText);
    const std::string languageText = FromQ(edtLanguage_->text());
    const auto language = LanguageCodeOf(languageText);
    Place place;
    place.country = !country                                   ? FromQ(edtCountry_->text().trimmed().toLower())
                    : CountryCodeOf(place_.country) == country ? place_.country
                                                               : *country;
    place.language = !language                                     ? FromQ(edtLanguage_->text().trimmed())
                     : LanguageCodeOf(place_.language) == language ? place_.language
                                                                   : *language;
    return place;
}

std::string TfrmSources::PresetOf(std::size_t row) const {
    const QComboBox* combo = widgets_[row].preset;
    // Index 0 is the first entry (builtIn), and -1 is an empty box; both read as the built-in
    // source.
    return combo->currentIndex() <= 0 ? std::string() : FromQ(combo->currentText());
}

PresetGuide TfrmSources::GuideOf(std::size_t row) const {
    // A preset without a guide gets the defaults: it takes a key and says nothing.
    const auto found = rows_[row].guides.find(PresetOf(row));
    return found == rows_[row].guides.end() ? PresetGuide{} : found->second;
}

void TfrmSources::PresetChanged(std::size_t row) {
    RowWidgets& w = widgets_[row];
    std::map<std::string, std::string>& keys = rows_[row].keys;
    // Filed before shown_ moves on; in the other order the typed key would be lost or filed under
    // the new preset.
    keys[shown_[row]] = FromQ(w.key->text());
    shown_[row] = PresetOf(row);
    const auto own = keys.find(shown_[row]);
    // A preset never given a key shows an empty field.
    w.key->setText(own == keys.end() ? QString() : ToQ(own->second));
    const PresetGuide guide = GuideOf(row);
    // A disabled field keeps its text, and Rows still reads it.
    w.key->setEnabled(guide.takesKey);
    w.key->setPlaceholderText(guide.takesKey ? ToQ(guide.keyFormat) : QStringLiteral("no key needed"));
    w.key->setAccessibleDescription(
        guide.takesKey ? (guide.keyFormat.empty() ? QString() : QStringLiteral("Written as ") + ToQ(guide.keyFormat))
                       : QStringLiteral("This preset takes no key"));
    // Null during the constructor's first pass, before the description box exists.
    if (txtPresetAbout_)
        ShowAbout(row);
}

void TfrmSources::ShowAbout(std::size_t row) {
    const std::string text = GuideOf(row).description;
    // Cleared so the previous row's description does not stay up.
    if (text.empty()) {
        txtPresetAbout_->clear();
        return;
    }
    // The label is escaped on its own, since AboutHtml adds markup only to the description.
    txtPresetAbout_->setHtml(ToQ(rows_[row].label + ": ").toHtmlEscaped() + AboutHtml(text));
}

void TfrmSources::OkClick() {
    if (check_) {
        // The check sees the rows and place exactly as OK would leave them. A problem goes to the
        // test result box, and the dialog stays open.
        if (const std::string problem = check_(Rows(), SearchPlace()); !problem.empty()) {
            memTestResult_->setPlainText(ToQ(problem));
            return;
        }
    }
    accept();
}

std::string TfrmSources::Keyword() const {
    return FromQ(edtTestKeyword_->text());
}

void TfrmSources::SetKeysNote(const std::string& note) {
    lblKeysKept_->setText(ToQ(note));
    lblKeysKept_->setVisible(!note.empty());
    adjustSize();
    FixFrame();
}

void TfrmSources::TestClick(std::size_t row) {
    // One test at a time: a second click waits for the first to end.
    if (testing_ || !test_)
        return;
    // Only show resets this, so Test clicks do nothing until the running test's answer comes.
    testing_ = true;
    const std::string label = rows_[row].label;
    memTestResult_->setPlainText(ToQ(label + ": asking..."));
    // show may run after the dialog is deleted; the guarded pointer is then null and show does
    // nothing.
    const QPointer<TfrmSources> self(this);
    const auto show = [self, label](const std::string& result) {
        if (!self)
            return;
        self->testing_ = false;
        self->memTestResult_->setPlainText(ToQ(label + ": " + result));
    };
    try {
        // test_ may call show before it returns, which clears testing_ at once.
        test_(row, show);
    } catch (...) {
        // The test could not start: the next click may try again.
        testing_ = false;
        throw;
    }
}

} // namespace tw
