#include "mainwindow/workbook_actions.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/services.h"
#include "mainwindow/sheetwindow.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/待表示.h"
#include "program/program.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/rows.h"
#include "route/session.h"
#include "route/openroute.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"

namespace mainwindow {

namespace {

namespace fs = std::filesystem;

route::Model& M() { return kvt::program().model(); }

void enableButtons(std::initializer_list<const char*> keys) { kvt::program().actions().enable(keys); }

void enableMenus(std::initializer_list<const char*> names) { kvt::program().actions().enable(names); }

// What the main window offers once a case has been read from a workbook.
void enableAfterReading()
{
    enableMenus({"f1(3)"});
    enableButtons({"行挿入", "行削除", "縦断図", "転送", "保存"});
}

// The wait display in one of its states.
enum class Wait { Working, Done };
void showWait(const char* caption, const char* rest, Wait state)
{
    待表示& wait = forms::get<待表示>();
    wait.setWindowTitle(QString::fromUtf8(caption));
    if (rest)
        wait.休み->setText(QString::fromUtf8(rest));
    wait.寝る->setVisible(state == Wait::Working);
    wait.休み->setVisible(state == Wait::Working);
    wait.showNow();
}

void showInputGrid()
{
    入出力画面& form = forms::get<入出力画面>();
    form.setWindowTitle(QString::fromStdString(M().DataSetCaption[static_cast<std::size_t>(M().DataSet == 1)]));
    forms::show(form);
}

// The folder the file dialogs start in: that of the last workbook, else home.
std::string startFolder()
{
    const std::string& last = M().WorkbookPath;
    if (!last.empty()) {
        const fs::path folder = fs::path(last).parent_path();
        std::error_code ec;
        if (!folder.empty() && fs::is_directory(folder, ec))
            return folder.string();
    }
    return QDir::homePath().toStdString();
}

// The forms that show the route's side tables, alignment points, inlets,
// borehole inputs and the list of manholes of the plan: let go, so that they
// are built from the model when next opened and never write an old route's
// values into a new one.
void unloadRouteForms()
{
    for (const char* name :
         {"設定画面", "管データ設定画面", "公共桝条件設定画面", "IP入力画面", "柱状図作成画面", "作図選択画面"})
        forms::unloadNamed(QString::fromUtf8(name));
}

void tell(const std::vector<std::string>& messages)
{
    for (const std::string& text : messages)
        forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation);
}

}  // namespace

fs::path WorkbookSaveName(const std::string& chosen)
{
    fs::path name(chosen);
    std::string ending = name.extension().string();
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (ending != ".xlsx")
        name += ".xlsx";
    return name;
}

bool ConfirmDiscardEdits()
{
    if (!route::HasUnsavedEdits(M()))
        return true;
    return forms::MsgBox(DiscardQuestion, forms::Buttons::YesNo, forms::Icon::Exclamation) == forms::Answer::Yes;
}

void ReleaseWorkbook()
{
    CloseSheetWindow();
    M().ExcelBook.reset();
    M().ExcelSheets.reset();
}

void ClearProjectData()
{
    route::ClearRouteData(M());
    unloadRouteForms();
}

void NewWorkbook()
{
    if (!ConfirmDiscardEdits())
        return;
    route::Model& m = M();
    m.RowCountFromFile = 0;
    showWait("待っててね", nullptr, Wait::Working);
    enableMenus({"各種設定", "簡単設定", "lt"});
    enableButtons({"保存", "行挿入", "行削除", "縦断図", "読込", "転送", "ｴｸｾﾙ画面入力"});

    if (m.BookState == 2) {
        ClearProjectData();
        m.BookState = 0;
        if (m.OwnsExcel == -1)
            ReleaseWorkbook();
    }
    if (m.BookState == 0 || !m.ExcelBook) {
        std::shared_ptr<wb::Workbook> book = wb::Workbook::New();
        route::CreateRouteSheets(*book);
        m.ExcelBook = book;
        m.ExcelSheets = book;
        ShowSheetWindow(/*behind=*/true);
    }
    m.BookState = 1;
    route::FormatWorkbook(m, *m.ExcelBook);
    RefreshSheetWindow();

    showWait("お待たせしました", nullptr, Wait::Done);
    // An empty table of 50 rows; every row starts empty whole, and the pipe
    // data table and the plan's list of manholes show them when they are
    // next opened.
    m.ProfileRowCount = route::MaxProfileRows;
    for (int i = 1; i <= route::MaxProfileRows; ++i)
        route::ClearRow(m, i);
    forms::unloadNamed(QStringLiteral("管データ設定画面"));
    forms::unloadNamed(QStringLiteral("作図選択画面"));
    RefreshInputGrid();
    enableButtons({"転送"});
    showInputGrid();
    forms::hide<待表示>();
    route::MarkRouteSaved(m);
}

bool OpenWorkbook()
{
    if (!ConfirmDiscardEdits())
        return false;
    route::Model& m = M();
    forms::FileDialogRequest request;
    request.kind = forms::FileDialogRequest::Kind::Open;
    request.title = "ファイルを開く";
    request.filter = "Excel ブック (*.xlsx *.xls)";
    request.startDir = startFolder();
    const std::optional<std::string> chosen = forms::FileDialog(request);
    if (!chosen || chosen->empty()) {
        forms::MsgBox(CancelMessage);
        return false;
    }

    showWait("待っててね", "読み込みチューです。", Wait::Working);
    // The workbook is read into a model of its own: the route in use stays as
    // it is until everything has been read.
    auto fresh = std::make_unique<route::Model>();
    route::CopySessionAndSettings(m, *fresh);
    std::vector<std::string> messages;
    try {
        std::shared_ptr<wb::Workbook> book = wb::Workbook::Open(fs::path(*chosen));
        fresh->ExcelBook = book;
        fresh->ExcelSheets = book;
        messages = route::ReadWholeWorkbook(*fresh, *book);
    } catch (const std::exception& e) {
        forms::hide<待表示>();
        forms::MsgBox("ファイルを開けませんでした。\n" + *chosen + "\n" + e.what(), forms::Buttons::Ok,
                      forms::Icon::Exclamation);
        return false;
    }

    if (m.OwnsExcel == -1)
        ReleaseWorkbook();
    m = std::move(*fresh);
    m.WorkbookPath = *chosen;
    m.OwnsExcel = -1;
    m.RowCountFromFile = 1;
    m.BookState = 2;
    route::MarkRouteSaved(m);
    unloadRouteForms();

    ShowSheetWindow(/*behind=*/true);
    tell(messages);
    RefreshInputGrid();
    showInputGrid();
    forms::hide<待表示>();
    enableAfterReading();
    enableMenus({"f1(3)", "各種設定", "簡単設定", "lt", "co", "行追加"});
    enableButtons({"保存", "行挿入", "行削除", "縦断図", "読込", "転送", "表示"});
    return true;
}

bool SaveWorkbook()
{
    route::Model& m = M();
    if (!m.ExcelBook) {
        forms::MsgBox("保存するブックがありません。", forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    待表示& wait = forms::get<待表示>();
    wait.起きる->hide();
    showWait("待っててね", "保存の準備中です。", Wait::Working);

    auto fail = [&](const std::string& text) {
        forms::hide<待表示>();
        forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    };
    try {
        route::WriteProfileSheet(m, *m.ExcelBook);
    } catch (const std::exception& e) {
        return fail(std::string("シートに書き込めませんでした。\n") + e.what());
    }
    enableButtons({"表示"});
    RefreshSheetWindow();

    forms::FileDialogRequest request;
    request.kind = forms::FileDialogRequest::Kind::Save;
    request.title = "名前を付けて保存";
    request.filter = "Excel ブック (*.xlsx)";
    request.startDir = startFolder();
    if (!m.WorkbookPath.empty())
        request.fileName = fs::path(m.WorkbookPath).stem().string() + ".xlsx";
    // The program asks itself before replacing another file (below).
    request.confirmOverwrite = false;
    const std::optional<std::string> chosen = forms::FileDialog(request);
    if (!chosen || chosen->empty()) {
        forms::hide<待表示>();
        forms::MsgBox(CancelMessage);
        return false;
    }
    // A name without the workbook's ending gets it; nothing of the name the
    // user chose is cut ("路線1.2" is saved as "路線1.2.xlsx"). Any file there
    // is replaced only when the user says so, the open one included.
    const fs::path target = WorkbookSaveName(*chosen);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        const std::string question = target.filename().string() + " は既にあります。\n上書きしますか？";
        if (forms::MsgBox(question, forms::Buttons::YesNo, forms::Icon::Question) != forms::Answer::Yes) {
            forms::hide<待表示>();
            forms::MsgBox(CancelMessage);
            return false;
        }
    }

    fs::path written;
    try {
        written = m.ExcelBook->saveAs(target);
    } catch (const std::exception& e) {
        return fail(std::string("保存できませんでした。変更はまだ保存されていません。\n") + e.what());
    }
    m.WorkbookPath = written.string();
    route::MarkRouteSaved(m);
    RefreshSheetWindow();

    wait.寝る->hide();
    wait.休み->hide();
    wait.起きる->show();
    wait.setWindowTitle(QStringLiteral("保存が完了したよ ﾁｭｰﾁｭｰ・・"));
    wait.終了ボタン->show();
    wait.継続ボタン->show();
    wait.showNow();
    return true;
}

bool ReloadDataSet()
{
    route::Model& m = M();
    if (!m.ExcelBook) {
        forms::MsgBox("読み込むブックがありません。", forms::Buttons::Ok, forms::Icon::Exclamation);
        return false;
    }
    showWait("待っててね", nullptr, Wait::Working);
    ShowSheetWindow(/*behind=*/true);
    const bool unsaved = route::HasUnsavedEdits(m);
    auto copy = std::make_unique<route::Model>(m);
    std::vector<std::string> messages;
    try {
        messages = route::ReadCurrentCase(*copy, *m.ExcelBook);
    } catch (const std::exception& e) {
        forms::unload<待表示>();
        forms::MsgBox(std::string("シートを読み込めませんでした。\n") + e.what(), forms::Buttons::Ok,
                      forms::Icon::Exclamation);
        return false;
    }
    m = std::move(*copy);
    // Reading the sheets again keeps the route unsaved when it was, and when
    // the sheets hold what no file holds.
    if (unsaved)
        m.Modified = true;
    else
        route::MarkRouteSaved(m);
    tell(messages);
    enableAfterReading();

    showWait("お待たせしました・・", nullptr, Wait::Done);
    RefreshInputGrid();
    showInputGrid();
    forms::unload<待表示>();
    return true;
}

bool TransferToSheets()
{
    route::Model& m = M();
    if (!m.ExcelBook)
        return false;
    route::WriteProfileSheet(m, *m.ExcelBook);
    enableButtons({"表示"});
    RefreshSheetWindow();
    return true;
}

}  // namespace mainwindow
