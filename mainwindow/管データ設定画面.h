#pragma once
// The pipe data table: per profile row the pipe name and the section sizes
// kept on the route sheet (fields 15 to 19 of the current case), read from
// the sheet into the table and into the model. The table itself cannot be
// edited; the sizes are typed on the sheet.

#include "forms/form.h"

namespace forms {
class FlexGrid;
}

class 管データ設定画面 : public forms::Form {
public:
    管データ設定画面();

    void Load() override;

    // Reads the table from the route sheet of the open workbook into the
    // grid and the model. Without a workbook, or without the sheet, tells the
    // user and changes nothing; returns whether it read.
    bool LoadPipeDataTable();

private:
    void 読込_Click();

    forms::FlexGrid* グリッド = nullptr;
};
