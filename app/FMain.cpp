#include "app/FMain.h"

#include "app/Startup.h"
#include "base/Paths.h"
#include "table/KeywordTableModel.h"
#include "table/SessionJournal.h"
#include "table/TableMenu.h"
#include "table/TablePanel.h"
#include "ui/FailureReport.h"
#include "ui/Gauge.h"
#include "ui/LinkLabel.h"
#include "ui/ModalGate.h"
#include "ui/PaintPacer.h"
#include "ui/QtText.h"
#include "ui_FMain.h"
#include "web/TlsTrust.h"
#include "web/core/Hosts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace tw {

TfrmMain* frmMain = nullptr;

namespace {
constexpr int kLink2RightGap = 18;

// A top-level QWidget reads as a plain client area ("filler"); screen readers
// announce the program's window only when it says it is one, as dialogs do.
QAccessibleInterface* MainWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("tw::TfrmMain") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}
} // namespace

TfrmMain::TfrmMain(QWidget* parent, SessionJournal* journal)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmMain>()), journal_(journal) {
    frmMain = this;
    static const bool accessibleInstalled = (QAccessible::installFactory(MainWindowAccessible), true);
    Q_UNUSED(accessibleInstalled);
    ui_->setupUi(this);
    // A run on a fast server turns the event loop thousands of times a
    // second, each turn asking for a paint: paint once per frame.
    new PaintPacer(*this);
    // The list's own bars are the skinned ones of the layout.
    ui_->lvwItems->verticalScrollBar()->setObjectName(QStringLiteral("bsSkinScrollBar1"));
    ui_->lvwItems->horizontalScrollBar()->setObjectName(QStringLiteral("bsSkinScrollBar2"));
    trust_ = new TlsTrust(this);
    IdHTTP1 = new HttpClient(*trust_, this);
    IdHTTP1->setObjectName(QStringLiteral("IdHTTP1"));

    // The built-in skin and banner, as stored with the layout.
    ApplyBuiltInSkin();
    ui_->imgBanner->setPixmap(QPixmap(QStringLiteral(":/banner.gif")));
    ui_->imgBanner->setCursor(Qt::ArrowCursor);
    for (LinkLabel* link : {ui_->lblLink1URL, ui_->lblLink2URL}) {
        link->SetCaption("Google");
        link->SetAddress(kGoogleHomePage);
    }
    ui_->MainGauge->SetMaxValue(100);
    ui_->MainGauge->SetProgress(0);

    fetcher_ = std::make_unique<PageFetcher>(*IdHTTP1, &ProgramFolder);
    SetUpTable();
    WireRuns();
    Wire();
    SetUpInfoBar();
    RunHandler("FormCreate", [this] { FormCreate(); });
    RunHandler("LoadEngineProfiles", [this] { LoadEngineProfiles(); });
    RunHandler("FollowJournal", [this] { FollowJournal(); });
    RestorePlace();
}

TfrmMain::~TfrmMain() {
    // A run still going gives the headings their clicks back as it goes,
    // after the view has gone.
    gatherData_->OnSortable = nullptr;
    // The table view goes first, while the rows are still there: an in-place
    // edit still open is committed into them, not into freed memory.
    delete ui_->lvwItems;
    ui_->lvwItems = nullptr;
    if (journal_)
        journal_->Unfollow();
    // The runs hold the rows: they go first.
    gatherKeywords_.reset();
    gatherData_.reset();
    table_.reset();
    SetOnHandlersDone(nullptr);
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::SetUpTable() {
    KeywordTablePanel::Hooks hooks;
    hooks.mainKeyword = [this] { return MainKeyword; };
    hooks.setMainKeyword = [this](const std::string& keyword) {
        MainKeyword = keyword;
        ShowMainKeyword();
    };
    hooks.valuesChanged = [this] { KeepSessionValues(); };
    hooks.showStatus = [this](const std::string& text) { ShowStatus(text); };
    table_ = std::make_unique<KeywordTablePanel>(
        KeywordTablePanel::Places{*ui_->lvwItems, *ui_->SecondStatusPanel, *ui_->tableBand, *ui_->bsSkinPanel3, *this},
        kDesignSize.width(), std::move(hooks));
    KeywordTableModel& model = table_->Model();
    model.CellNote = [this](int row, int column) {
        return column == kSearchesColumn ? gatherKeywords_->SearchesNote(row) : gatherData_->CellNote(row, column);
    };
    model.HeadingNote = [this](int column) { return HeadingNote(column); };
    KeywordTable& rows = table_->Rows();
    // The outcomes of the engine cells go with the last of their rows.
    rows.OnRowsRemoved = [this] {
        if (table_->Rows().RowCount() == 0) {
            gatherData_->ForgetOutcomes();
            gatherKeywords_->ForgetNotes();
        }
    };
}

void TfrmMain::Wire() {
    const auto on = [this](QPushButton* button, const char* name, void (TfrmMain::*handler)()) {
        WireHandler(button, &QPushButton::clicked, name, handler);
    };
    on(ui_->btnMainKeyword, "btnMainKeywordClick", &TfrmMain::btnMainKeywordClick);
    on(ui_->btnGatherKeyword, "btnGatherKeywordClick", &TfrmMain::btnGatherKeywordClick);
    on(ui_->btnGatherData, "btnGatherDataClick", &TfrmMain::btnGatherDataClick);
    on(ui_->btnMakeMoney, "btnMakeMoneyClick", &TfrmMain::btnMakeMoneyClick);
    // The buttons beside the table, and the table's actions that start runs
    // or open the Sources dialog.
    KeywordTablePanel& table = *table_;
    const auto onTable = [this](QPushButton* button, const char* name, std::function<void()> act) {
        connect(button, &QPushButton::clicked, this, [name, act] { RunHandler(name, act); });
    };
    onTable(ui_->btnAddKeyword, "btnAddKeywordClick", [&table] { table.AddKeywords(); });
    onTable(ui_->btnSaveResults, "btnSaveResultsClick", [&table] { table.SaveResults(); });
    onTable(ui_->bsSkinButton1, "bsSkinButton1Click", [&table] { table.TickAll(true); });
    onTable(ui_->bsSkinButton2, "bsSkinButton2Click", [&table] { table.TickAll(false); });
    onTable(ui_->bsSkinButton3, "bsSkinButton3Click", [&table] { table.DeleteTicked(); });
    onTable(ui_->bsSkinButton4, "bsSkinButton4Click", [&table] { table.DeleteAll(); });
    const KeywordTableMenu& menu = table.Menu();
    WireHandler(menu.Action(TableAction::GatherEmptyCells), &QAction::triggered, "actGatherEmptyCellsClick",
                &TfrmMain::actGatherEmptyCellsClick);
    WireHandler(menu.Action(TableAction::Sources), &QAction::triggered, "actSourcesClick", &TfrmMain::actSourcesClick);
    WireHandler(menu.Action(TableAction::GetSearches), &QAction::triggered, "actGetSearchesClick",
                &TfrmMain::actGetSearchesClick);
    WireHandler(table.GroupByResultsAction(), &QAction::triggered, "actGroupByResultsClick",
                &TfrmMain::actGroupByResultsClick);
    gatherData_->OnSortable = [&table](bool on) { table.SetSortable(on); };
    gatherData_->OnInTitles = [&table] { table.ShowExtraColumn(ExtraColumn::Kgr, true); };
    gatherKeywords_->OnRowsListed = [&table] { table.UpdateRowCount(rcItemsListed); };
    connect(ui_->imgBanner, &BannerImage::clicked, this,
            [this] { RunHandler("imgBannerClick", [this] { imgBannerClick(); }); });

    ui_->panBanner->installEventFilter(this);
    ui_->bsSkinPanel4->installEventFilter(this);
    connect(ui_->lblLink2URL, &LinkLabel::captionChanged, this, &TfrmMain::PlaceLink2);
    SetOnHandlersDone([this] { CloseIfAsked(); });
}

void TfrmMain::FormCreate() {
    LoadSettings();
}

void TfrmMain::FormShow() {
    // Banner placement: each size halved on its own, by integer division.
    BannerImage& banner = *ui_->imgBanner;
    const QFrame& band = *ui_->panBanner;
    const QPixmap picture = banner.pixmap();
    banner.resize(picture.width(), picture.height());
    banner.move(band.width() / 2 - banner.width() / 2, band.height() / 2 - banner.height() / 2);
}

void TfrmMain::FormResize() {
    FormShow();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RunHandler("FormShow", [this] { FormShow(); });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == ui_->panBanner)
            RunHandler("FormResize", [this] { FormResize(); });
        else if (watched == ui_->bsSkinPanel4)
            PlaceLink2();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::PlaceLink2() {
    LinkLabel& link = *ui_->lblLink2URL;
    link.adjustSize();
    link.move(ui_->bsSkinPanel4->width() - kLink2RightGap - link.width(), 32);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (HandlersRunning() == 0 && !RunGoing())
        KeepPlace();
    if (HandlersRunning() > 0 || RunGoing()) {
        // A run is cut and winds down; a handler still waiting in a dialog
        // runs to its end with every later dialog answering Cancel. Then the
        // window closes.
        closeRequested_ = true;
        ModalGate::SetClosing(true);
        StopRequested.Set();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TfrmMain::RunGoing() const {
    return gatherData_->Going() || gatherKeywords_->Going();
}

void TfrmMain::CloseIfAsked() {
    if (closeRequested_ && HandlersRunning() == 0 && !RunGoing())
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmMain::ShowStatus(const std::string& text) {
    ui_->MainStatusPanel->setText(ToQ(text));
}
void TfrmMain::ShowReason(const std::string& reason) {
    ui_->MainStatusPanel->setToolTip(ToQ(reason));
    ui_->MainStatusPanel->setAccessibleDescription(ToQ(reason));
}
int TfrmMain::GaugeMax() const {
    return ui_->MainGauge->MaxValue();
}
void TfrmMain::ShowGaugeMax(int max) {
    ui_->MainGauge->SetMaxValue(max);
}
void TfrmMain::ShowGaugeValue(int value) {
    ui_->MainGauge->SetProgress(value);
}

} // namespace tw
