/*
 * Lets the user pick which quantity sheets (本管データ at index 0, 人孔データ at index 1) to write, the span
 * of profile rows for each, the first record to write at, and whether to clear records. 実行 stores
 * these choices in the route model and runs route::TransferQuantityData. The two groups are built
 * in one loop, so every control of group k carries the object name suffix (k).
 */
#include "mainwindow/データコンバート画面.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "forms/services.h"
#include "route/model.h"
#include "route/transfer.h"
#include "runtime/numtext.h"
#include "program/program.h"

namespace {

// The range in this message is the range that rt::ToInteger accepts. Values outside it throw
// rt::OverflowError, which is caught below.
const char* const kRowOutOfRange =
    "開始行、終了行、先頭行番号には -32768 から 32767 までの数を入力してください。";

}  // namespace

データコンバート画面::データコンバート画面() : forms::Form(QStringLiteral("データコンバート画面"))
{
    setWindowTitle(QStringLiteral("データコンバート画面"));
    auto* layout = new QVBoxLayout(this);
    auto* what = new QLabel(QStringLiteral("数量調書作成に必要なデータをエクセルシートに書き込みをします。"), this);
    what->setObjectName(QStringLiteral("Label1"));
    auto* warn = new QLabel(QStringLiteral("エクセルブックに、本管データ、人孔データシートが必要になります。"), this);
    warn->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(what);
    layout->addWidget(warn);

    auto* sheets = new QHBoxLayout;
    const char* names[2] = {"本管データ", "人孔データ"};
    for (int k = 0; k < 2; ++k) {
        auto* frame = new QGroupBox(QString::fromUtf8(names[k]), this);
        auto* inner = new QVBoxLayout(frame);
        // Builds names such as 開始行(1), so the controls of each group can be found by name and
        // index.
        auto index = [k](const char* name) { return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(k); };
        transfer_[k] = new QCheckBox(QString::fromUtf8(names[k]), frame);
        transfer_[k]->setObjectName(index("転送チェック"));
        erase_[k] = new QCheckBox(QStringLiteral("ｸﾘﾔｰ"), frame);
        erase_[k]->setObjectName(index("消すチェック"));
        inner->addWidget(transfer_[k]);
        inner->addWidget(erase_[k]);

        auto* from = new QGroupBox(QStringLiteral("転送元"), frame);
        auto* fromLayout = new QFormLayout(from);
        startRow_[k] = new QLineEdit(from);
        startRow_[k]->setObjectName(index("開始行"));
        endRow_[k] = new QLineEdit(from);
        endRow_[k]->setObjectName(index("終了行"));
        fromLayout->addRow(QStringLiteral("開始行"), startRow_[k]);
        fromLayout->addRow(QStringLiteral("終了行"), endRow_[k]);
        inner->addWidget(from);

        auto* to = new QGroupBox(QStringLiteral("転送先"), frame);
        auto* toLayout = new QFormLayout(to);
        insertRow_[k] = new QLineEdit(to);
        insertRow_[k]->setObjectName(index("挿入行番号"));
        toLayout->addRow(QStringLiteral("先頭行番号"), insertRow_[k]);
        inner->addWidget(to);
        sheets->addWidget(frame);
    }
    layout->addLayout(sheets);

    auto* buttons = new QHBoxLayout;
    auto* run = new QPushButton(QStringLiteral("転　送"), this);
    run->setObjectName(QStringLiteral("実行"));
    auto* back = new QPushButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻る"));
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(back);
    layout->addLayout(buttons);

    connect(run, &QPushButton::clicked, this, [this] { 実行_Click(); });
    connect(back, &QPushButton::clicked, this, [this] { 戻る_Click(); });
}

void データコンバート画面::実行_Click()
{
    route::Model& m = kvt::program().model();
    // Only the first box checked gives 0, only the second gives 1, and both give 2. With neither
    // checked, TransferMode keeps whatever value it had before.
    if (transfer_[0]->isChecked())
        m.TransferMode = 0;
    if (transfer_[1]->isChecked())
        m.TransferMode = 1;
    if (transfer_[0]->isChecked() && transfer_[1]->isChecked())
        m.TransferMode = 2;
    for (int k = 0; k < 2; ++k)
        m.TransferErase[k] = erase_[k]->isChecked() ? 1 : 0;

    // All six rows are read before any is stored: one out of range changes none.
    route::Integer start[2], end[2], insert[2];
    try {
        // rt::Val turns the text into a number and ToInteger narrows it. For example, "40000"
        // throws rt::OverflowError, which shows the range message before anything is stored.
        auto row = [](QLineEdit* box) { return rt::ToInteger(rt::Val(box->text().toStdString())); };
        for (int k = 0; k < 2; ++k) {
            start[k] = row(startRow_[k]);
            end[k] = row(endRow_[k]);
            insert[k] = row(insertRow_[k]);
        }
    } catch (const rt::OverflowError&) {
        forms::MsgBox(kRowOutOfRange, forms::Buttons::Ok, forms::Icon::Exclamation);
        return;
    }
    for (int k = 0; k < 2; ++k) {
        m.TransferStartRow[k] = start[k];
        m.TransferEndRow[k] = end[k];
        m.TransferInsertRow[k] = insert[k];
    }
    // Both end rows are checked, whether or not their sheet is chosen. The rows stored above stay
    // in the model even when this check stops the transfer. Example: with ProfileRowCount 50 and
    // an end row of 60, EndRowMessage is shown and nothing is written.
    for (int k = 0; k < 2; ++k)
        if (m.TransferEndRow[k] > m.ProfileRowCount) {
            forms::MsgBox(route::EndRowMessage);
            return;
        }

    try {
        const route::TransferResult r = route::TransferQuantityData(m);
        // A transfer that finds a reason not to run reports it in r.message. A transfer that
        // throws is reported as a critical error. In both cases the form stays open.
        if (!r.done) {
            forms::MsgBox(r.message, forms::Buttons::Ok, forms::Icon::Exclamation);
            return;
        }
    } catch (const std::exception& e) {
        forms::MsgBox(std::string("転送できませんでした。") + e.what(), forms::Buttons::Ok, forms::Icon::Critical);
        return;
    }
    forms::MsgBox("データのコンバートが完了しました。");
    // Hiding rather than unloading keeps the boxes' contents for the next transfer.
    forms::hide<データコンバート画面>();
}

void データコンバート画面::戻る_Click() { forms::hide<データコンバート画面>(); }
