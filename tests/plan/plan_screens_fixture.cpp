/*
 * Prepares each plan-form test: it resets the program, registers both screen sets, applies the
 * start values and lets the recorder answer on AutoCAD LT's channel. openBook formats a new route
 * workbook and attaches it to the model as both book and sheets.
 */
#include "plan_screens_fixture.h"

#include "plan/ui/screens.h"
#include "profiledraw/ui/screens.h"
#include "route/model.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"

void PlanScreens::SetUp()
{
    ProgramTest::SetUp();
    profiledraw::ui::RegisterScreens();
    plan::ui::RegisterScreens();
    route::ApplyStartValues(model());
    serve("AutoCAD LT.DDE", recorder);
}

std::shared_ptr<wb::Workbook> PlanScreens::openBook()
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    route::FormatWorkbook(model(), *book);
    model().ExcelBook = book;
    model().ExcelSheets = book;
    return book;
}

void PlanScreens::useFakeAcad() { program().setAcadControlFactory(acad.factory()); }
