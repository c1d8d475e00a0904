// The main window's handlers for: Keyword entry, list import, sorting, check marks and export.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"

#include "base/Paths.h"
#include "table/ColumnSort.h"
#include "table/FAddKeywords.h"
#include "table/FMainKeyword.h"
#include "table/KeywordImport.h"
#include "table/KeywordTableModel.h"
#include "table/ProjectFiles.h"
#include "table/ResultsFile.h"
#include "table/TableController.h"
#include "table/XlsxFile.h"
#include "table/core/CsvExport.h"
#include "table/core/RecentFiles.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace tw {

// On OK, the keyword replaces MainKeyword and is shown, the status text is cleared, and the
// journal keeps the new value.
void TfrmMain::btnMainKeywordClick() {
    TfrmMainKeyword dialog(this);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    MainKeyword = dialog.Keyword();
    ShowMainKeyword();
    ui_->MainStatusPanel->setText(QString());
    KeepSessionValues();
}

void TfrmMain::btnAddKeywordClick() {
    TfrmAddKeywords dialog(this);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    const std::string keyword = dialog.Keyword();
    // A typed keyword is added as one row; with none typed, the list file the dialog names is
    // imported.
    if (!keyword.empty()) {
        itemsController_->AddTyped(keyword);
        UpdateRowCount(rcItemsListed);
    } else {
        ImportKeywordFile(dialog.ListPath());
    }
}

void TfrmMain::ImportKeywordFile(const std::string& path) {
    const ImportOutcome outcome = itemsController_->Import(path, "Import");
    // A file that can't be read is named with its error, and the table is left as it was.
    if (outcome.status == ImportOutcome::Unreadable) {
        ShowMessageBox(UnreadableFileMessage(path, outcome.error));
        return;
    }
    // Nothing paints between the rows of one import, so the count text is
    // written once, as it stands after the last row; an empty file keeps it.
    if (outcome.status == ImportOutcome::Imported && outcome.lines > 0)
        UpdateRowCount(rcTotal);
}

void TfrmMain::lvwItemsColumnClick(int column) {
    // Sort.Click picks the column and direction; the controller sorts the rows, then the heading
    // and the journal follow.
    Sort.Click(column);
    itemsController_->SortBy(column, Sort.SortAscending);
    ShowSort();
    KeepSessionValues();
}

void TfrmMain::ShowSort() {
    // Shown from the first sort on: until then the headings stay as they are.
    if (Sort.SortColumn < 0)
        return;
    QHeaderView& header = *ui_->lvwItems->horizontalHeader();
    header.setSortIndicatorShown(true);
    header.setSortIndicator(Sort.SortColumn, Sort.SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmMain::bsSkinButton1Click() {
    itemsController_->TickAll(true);
}

void TfrmMain::bsSkinButton2Click() {
    itemsController_->TickAll(false);
}

// Only deletes change the row count text; ticking in the handlers above leaves it alone.
void TfrmMain::bsSkinButton3Click() {
    itemsController_->DeleteTicked();
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::bsSkinButton4Click() {
    itemsController_->DeleteAll();
    UpdateRowCount(rcItemsListed);
}

void TfrmMain::btnSaveResultsClick() {
    SaveResults();
}

void TfrmMain::SaveResults() {
    SaveAs(SaveKind::Csv);
}

void TfrmMain::actSaveExcelClick() {
    SaveAs(SaveKind::Excel);
}

void TfrmMain::actSaveProjectClick() {
    SaveAs(SaveKind::Project);
}

void TfrmMain::SaveAs(SaveKind kind) {
    // An empty table is refused before any dialog opens.
    if (Items.RowCount() == 0) {
        ShowMessageBox("You don't have any data to save.");
        return;
    }
    // The extension follows the kind: .csv, .xlsx, or .kwp for a project.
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
    if (!LastSavePath.empty())
        request.fileName = FromQ(QFileInfo(ToQ(LastSavePath)).completeBaseName()) + extension;
    // The main keyword's name wins over the last file's name. With MainKeyword empty and
    // LastSavePath "out/list.csv", an Excel save proposes "list.xlsx".
    if (const std::string name = FileNameFor(MainKeyword); !name.empty())
        request.fileName = name + extension;
    const auto chosen = RunFileDialog(request);
    if (!chosen)
        return;
    SaveOutcome saved;
    std::string path;
    if (kind == SaveKind::Csv) {
        path = WithCsvExtension(*chosen);
        saved = SaveResultsFile(Items, path, itemsModel_->ShownExtras(), itemsModel_->Options());
    } else if (kind == SaveKind::Excel) {
        path = WithXlsxExtension(*chosen);
        const SheetOutcome sheet =
            SaveXlsxFile(TableSheet(Items, itemsModel_->ShownExtras(), itemsModel_->Options()), path);
        saved = sheet;
        // Cut cells still count as a save; the warning says how many were cut.
        if (sheet.ok && sheet.cutCells > 0)
            ShowMessageBox(std::to_string(sheet.cutCells) +
                           " long texts were cut to the 32,767 characters a spreadsheet cell holds; "
                           "Save Results keeps them whole.");
    } else {
        path = WithProjectExtension(*chosen);
        // A project keeps the main keyword and sort along with the rows.
        saved = SaveProjectFile(Items, {MainKeyword, Sort.SortColumn, Sort.SortAscending}, path);
    }
    // Set even when the save fails, so the next dialog proposes the same name again.
    LastSavePath = path;
    if (!saved.ok) {
        ShowMessageBox(SaveFailedMessage(path, saved.error));
        return;
    }
    // Only a save that succeeded is recorded among the recent places.
    resultsPlaces_.Used(path);
    ShowStatus(SavedRowsText(Items.RowCount(), FromQ(QFileInfo(ToQ(path)).fileName())));
}

} // namespace tw
