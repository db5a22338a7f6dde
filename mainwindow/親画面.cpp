#include "mainwindow/親画面.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/services.h"
#include "jww/出力先選択画面.h"
#include "mainwindow/guard.h"
#include "mainwindow/startup.h"
#include "mainwindow/workbook_actions.h"
#include "mainwindow/グラフ.h"
#include "mainwindow/データコンバート画面.h"
#include "mainwindow/バージョン表示画面.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/待表示.h"
#include "mainwindow/管底高設定画面.h"
#include "mainwindow/設定画面.h"
#include "mainwindow/sheetwindow.h"
#include "route/model.h"
#include "route/recalc.h"

namespace {

struct ToolButton {
    const char* caption;
    const char* key;
    const char* tooltip;
};

constexpr ToolButton kButtons[] = {
    {"新規", "新規", "新規に縦断計算をする。"},
    {"開く", "開く", "すでに登録してあるファイルを読み込む。"},
    {"保存", "保存", "名前を付けて保存する。"},
    {"行挿入", "行挿入", "選択したところに行を挿入する。"},
    {"行削除", "行削除", "選択したところの行を削除する。"},
    {"縦断図", "縦断図", "縦断図を表示する。"},
    {"Ｅ画面", "ｴｸｾﾙ画面入力", "ﾃﾞｰﾀｰの入力をエクセルシートにします。"},
    {"読込", "読込", "エクセルのワークシートを読み込む。"},
    {"転送", "転送", "エクセルのワークシートにデーターを転送する。"},
    {"表示", "表示", "エクセルのワークシートを表示する。"},
    {"非表示", "非表示", "エクセルのワークシートを非表示にする。"},
    {"終了", "終了", "ノルディカを終了します。"},
};

}  // namespace

const QStringList& 親画面::keys()
{
    static const QStringList list = [] {
        QStringList l;
        for (const ToolButton& b : kButtons)
            l << QString::fromUtf8(b.key);
        return l;
    }();
    return list;
}

親画面::親画面() : forms::Form(QStringLiteral("親画面"))
{
    setWindowTitle(QStringLiteral("KVT -ヴェルダ"));
    resize(1000, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    layout->setMenuBar(menuBar_);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolButton& b : kButtons) {
        auto* action = new QAction(QString::fromUtf8(b.caption), this);
        action->setObjectName(QString::fromUtf8(b.key));
        action->setToolTip(QString::fromUtf8(b.tooltip));
        const QString key = QString::fromUtf8(b.key);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        toolbar_->addAction(action);
    }
    layout->addWidget(toolbar_);

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    layout->addWidget(mdiArea_, 1);

    auto item = [this](QMenu* menu, const QString& caption, const QString& name) {
        auto* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setParent(this);
        connect(action, &QAction::triggered, this, [this, name] { Menu_Click(name); });
        return action;
    };
    // A menu that is a command by itself: a top-level action.
    auto command = [this](const QString& caption, const QString& name) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, name] { Menu_Click(name); });
        menuBar_->addAction(action);
        return action;
    };

    QMenu* file = menuBar_->addMenu(QStringLiteral("ファイル"));
    file->menuAction()->setObjectName(QStringLiteral("f"));
    item(file, QStringLiteral("新規作成"), QStringLiteral("f1(0)"));
    item(file, QStringLiteral("開く"), QStringLiteral("f1(1)"));
    file->addSeparator()->setObjectName(QStringLiteral("f1(2)"));
    item(file, QStringLiteral("名前を付けて保存"), QStringLiteral("f1(3)"))->setEnabled(false);
    file->addSeparator()->setObjectName(QStringLiteral("f1(4)"));
    item(file, QStringLiteral("終了"), QStringLiteral("f1(5)"));

    QMenu* settings = menuBar_->addMenu(QStringLiteral("設定"));
    settings->menuAction()->setObjectName(QStringLiteral("i"));
    item(settings, QStringLiteral("各種設定"), QStringLiteral("各種設定"))->setEnabled(false);
    item(settings, QStringLiteral("簡単管底高設定"), QStringLiteral("簡単設定"))->setEnabled(false);
    item(settings, QStringLiteral("行追加"), QStringLiteral("行追加"))->setEnabled(false);

    command(QStringLiteral("作図"), QStringLiteral("lt"))->setEnabled(false);
    command(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"), QStringLiteral("V"));
    command(QStringLiteral("ヘルプ"), QStringLiteral("felp"));
    command(QStringLiteral("ｺﾝﾊﾞｰﾄ"), QStringLiteral("co"))->setEnabled(false);
}

QAction* 親画面::button(const QString& key) const
{
    for (QAction* a : toolbar_->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void 親画面::centre(QWidget& dialog) const
{
    dialog.adjustSize();
    const QRect area = frameGeometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

QAction* 親画面::menuItem(const QString& name) const { return findChild<QAction*>(name); }

namespace {

// The main window's 終了, also taken by the frame's close.
void exitProgram() { mainwindow::ExitProgram(); }

// Shows the case dialog for a file action: the action waits for its 実行.
void askCase(route::Integer action)
{
    route::model().PendingAction = action;
    forms::show<当初変更画面>();
}

void showHelp()
{
    // The help lists what each toolbar button does.
    std::string text = "KVT の使い方\n\n";
    for (const ToolButton& b : kButtons)
        text += std::string(b.caption) + "：" + b.tooltip + "\n";
    text += "\n表の枠をクリックすると入力枠が開きます。管呼径はｍｍ、他はすべてｍ単位です。";
    forms::MsgBox(text, forms::Buttons::Ok, forms::Icon::Information, "ZEVAVOZ");
}

}  // namespace

void 親画面::Toolbar1_ButtonClick(const QString& key)
{
    mainwindow::RunGuarded([&] {
        route::Model& m = route::model();
        // A value still in the edit box of the grid belongs to the route first.
        mainwindow::CommitPendingEdit();
        if (key == QStringLiteral("新規")) {
            mainwindow::NewWorkbook();
        } else if (key == QStringLiteral("開く")) {
            askCase(0);
        } else if (key == QStringLiteral("保存")) {
            askCase(3);
        } else if (key == QStringLiteral("終了")) {
            exitProgram();
        } else if (key == QStringLiteral("行挿入")) {
            mainwindow::InsertProfileRow();
        } else if (key == QStringLiteral("行削除")) {
            mainwindow::DeleteProfileRows();
        } else if (key == QStringLiteral("縦断図")) {
            mainwindow::RecountProfileRows();
            route::RecalcProfile(m);
            mainwindow::ShowProfileGraph();
            menuItem(QStringLiteral("行追加"))->setEnabled(true);
        } else if (key == QStringLiteral("ｴｸｾﾙ画面入力")) {
            mainwindow::ShowSheetWindow();
            forms::unload<待表示>();
            button(QStringLiteral("読込"))->setEnabled(true);
        } else if (key == QStringLiteral("読込")) {
            askCase(1);
            if (入出力画面* grid = forms::ifLoaded<入出力画面>())
                grid->Text1->hide();
            menuItem(QStringLiteral("行追加"))->setEnabled(true);
        } else if (key == QStringLiteral("転送")) {
            askCase(2);
            button(QStringLiteral("読込"))->setEnabled(true);
        } else if (key == QStringLiteral("表示")) {
            mainwindow::ShowSheetWindow();
            button(QStringLiteral("非表示"))->setEnabled(true);
        } else if (key == QStringLiteral("非表示")) {
            mainwindow::HideSheetWindow();
        }
    });
}

void 親画面::Menu_Click(const QString& name)
{
    mainwindow::RunGuarded([&] {
        route::Model& m = route::model();
        mainwindow::CommitPendingEdit();
        if (name == QStringLiteral("f1(0)")) {
            mainwindow::NewWorkbook();
        } else if (name == QStringLiteral("f1(1)")) {
            mainwindow::OpenWorkbook();
        } else if (name == QStringLiteral("f1(3)")) {
            mainwindow::SaveWorkbook();
        } else if (name == QStringLiteral("f1(5)")) {
            exitProgram();
        } else if (name == QStringLiteral("各種設定")) {
            m.SettingsStartTab = 0;
            forms::show<設定画面>();
        } else if (name == QStringLiteral("簡単設定")) {
            forms::show<管底高設定画面>();
        } else if (name == QStringLiteral("行追加")) {
            mainwindow::AppendProfileRow();
        } else if (name == QStringLiteral("lt")) {
            forms::show<出力先選択画面>();
        } else if (name == QStringLiteral("co")) {
            forms::show<データコンバート画面>();
        } else if (name == QStringLiteral("V")) {
            forms::show<バージョン表示画面>();
        } else if (name == QStringLiteral("felp")) {
            showHelp();
        }
    });
}

void 親画面::closeEvent(QCloseEvent* e)
{
    // The frame's close asks about unsaved edits and ends the program through
    // ExitProgram; when the user stays, the window stays.
    e->ignore();
    mainwindow::RunGuarded(exitProgram);
}
