// The panel's files: Save Results, Save as Excel, projects, Open results
// and "Open recent".
#include "table/TablePanel.h"

#include "table/KeywordTableModel.h"
#include "table/ProjectFiles.h"
#include "table/ResultsFile.h"
#include "table/ResultsOpen.h"
#include "table/TableController.h"
#include "table/TableMenu.h"
#include "table/XlsxFile.h"
#include "table/core/CsvExport.h"
#include "table/core/RecentFiles.h"
#include "ui/FailureReport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace tw {

// Saves the table as a CSV results file; the Excel and project saves go through the same SaveAs.
void KeywordTablePanel::SaveResults() {
    SaveAs(SaveKind::Csv);
}

void KeywordTablePanel::SaveAs(SaveKind kind) {
    // An empty table opens no dialog.
    if (rows_.RowCount() == 0) {
        ShowMessageBox("You don't have any data to save.");
        return;
    }
    // The extension matches the kind, and the proposed name is given it. The With...Extension
    // calls below add it again to the chosen path if the user left it off.
    const char* const extension = kind == SaveKind::Csv ? ".csv" : kind == SaveKind::Excel ? ".xlsx" : ".kwp";
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = kind == SaveKind::Project ? "Save project" : "Save file";
    request.filter = kind == SaveKind::Csv     ? kResultsFileFilter
                     : kind == SaveKind::Excel ? kExcelFileFilter
                                               : kProjectFileFilter;
    // The folder last used, also at a later start; the name of the main
    // keyword, else of the file last saved.
    request.folder = resultsPlaces_.Folder();
    // completeBaseName drops only the last suffix. For example, a last save of "/data/shoes.csv",
    // followed by Save as Excel, proposes "shoes.xlsx".
    if (!lastSavePath_.empty())
        request.fileName = FromQ(QFileInfo(ToQ(lastSavePath_)).completeBaseName()) + extension;
    const SessionValues values = Values();
    // This runs after the last-saved name, so a non-empty name made from the main keyword
    // overrides it.
    if (const std::string name = FileNameFor(values.mainKeyword); !name.empty())
        request.fileName = name + extension;
    const auto chosen = RunFileDialog(request);
    // A cancelled dialog saves nothing and leaves the last save path as it was.
    if (!chosen)
        return;
    SaveOutcome saved;
    std::string path;
    if (kind == SaveKind::Csv) {
        path = WithCsvExtension(*chosen);
        saved = SaveResultsFile(rows_, path, model_->ShownExtras(), model_->Options());
    } else if (kind == SaveKind::Excel) {
        path = WithXlsxExtension(*chosen);
        // The sheet reports how many cells it had to cut. The count is shown only when the file
        // was written.
        const SheetOutcome sheet = SaveXlsxFile(TableSheet(rows_, model_->ShownExtras(), model_->Options()), path);
        saved = sheet;
        if (sheet.ok && sheet.cutCells > 0)
            ShowMessageBox(std::to_string(sheet.cutCells) +
                           " long texts were cut to the 32,767 characters a spreadsheet cell holds; "
                           "Save Results keeps them whole.");
    } else {
        path = WithProjectExtension(*chosen);
        saved = SaveProjectFile(rows_, values, path);
    }
    // This is set before the outcome is checked, so the next save dialog proposes this name even
    // after a failed save.
    lastSavePath_ = path;
    if (!saved.ok) {
        ShowMessageBox(SaveFailedMessage(path, saved.error));
        return;
    }
    // Only a successful save records the path as used and shows the saved row count in the status
    // bar.
    resultsPlaces_.Used(path);
    hooks_.showStatus(SavedRowsText(rows_.RowCount(), FromQ(QFileInfo(ToQ(path)).fileName())));
}

// Every open dialog starts in the results folder. An empty result means the user chose nothing.
std::optional<std::string> KeywordTablePanel::AskForFile(const char* title, const std::string& filter) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = title;
    request.filter = filter;
    request.folder = resultsPlaces_.Folder();
    return RunFileDialog(request);
}

void KeywordTablePanel::actOpenResultsClick() {
    if (const auto chosen = AskForFile("Open file", kResultsFileFilter))
        OpenResults(*chosen);
}

void KeywordTablePanel::OpenResults(const std::string& path) {
    // The controller does the reading and the undoable replace. This method reacts to the outcome
    // only.
    const OpenResultsOutcome outcome = changes_->Open(path, "Open Results");
    if (outcome.status == OpenResultsOutcome::Unreadable || outcome.status == OpenResultsOutcome::Broken) {
        ShowMessageBox(outcome.message);
        // An unreadable path is dropped from the places kept, while a file that was read but
        // broken stays listed.
        if (outcome.status == OpenResultsOutcome::Unreadable)
            resultsPlaces_.Forget(path);
        return;
    }
    resultsPlaces_.Used(path);
    // The columns whose figures came back are shown.
    for (const ExtraColumn column : outcome.columns)
        ShowExtraColumn(column, true);
    // Any status other than Opened leaves the row count text as it was.
    if (outcome.status == OpenResultsOutcome::Opened)
        UpdateRowCount(rcItemsListed);
}

void KeywordTablePanel::actOpenProjectClick() {
    const auto chosen = AskForFile("Open project", kProjectFileFilter);
    if (!chosen)
        return;
    SavedSession session;
    // OpenProjectFile fills the session and returns an empty string on success. A non-empty string
    // is shown in the message.
    if (const std::string error = OpenProjectFile(*chosen, session); !error.empty()) {
        ShowMessageBox("The project \"" + *chosen + "\" could not be opened: " + error);
        return;
    }
    resultsPlaces_.Used(*chosen);
    // One step that Undo takes back, as Open results is.
    changes_->History().Replace(std::move(session.rows), "Open Project");
    // The ticks and extras are applied after Replace, so they land on the project's rows and not
    // on the ones just replaced.
    rows_.SetRowsChecked(session.checked, true);
    RestoreExtras(rows_, std::move(session.extras));
    sort_.SortColumn = session.values.sortColumn;
    sort_.SortAscending = session.values.sortAscending;
    hooks_.setMainKeyword(session.values.mainKeyword);
    // The sort fields are set directly, so the window is told that the sort and main keyword
    // changed.
    hooks_.valuesChanged();
    UpdateRowCount(rcItemsListed);
}

void KeywordTablePanel::FillRecentMenu() {
    QMenu& menu = *menu_->RecentMenu();
    // The menu is rebuilt on each fill, so entries from an earlier fill never pile up.
    menu.clear();
    for (const std::string& path : resultsPlaces_.Recent()) {
        QAction* action = menu.addAction(ToQ(path));
        // The outer lambda keeps its own copy of path. The inner lambda's reference to that copy
        // lives as long as the click runs.
        connect(action, &QAction::triggered, this,
                [this, path] { RunHandler("actOpenRecentClick", [this, &path] { OpenResults(path); }); });
    }
    // A disabled placeholder keeps an empty list from showing as an empty submenu.
    if (menu.isEmpty())
        menu.addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

} // namespace tw
