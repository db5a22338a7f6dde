#pragma once
// Route workbooks for the tests of the workbook store: a model with the start
// values, a new book with the route's sheets, and a book saved and opened
// again.

#include <memory>

#include "route/model.h"
#include "workbook/workbook.h"

namespace routetest {

// A model with the start values applied (route::ApplyStartValues), in data
// set `dataSet` (0 or 1).
route::Model StartModel(int dataSet = 0);

// A new workbook with the route's sheets, formatted as a new route's.
std::shared_ptr<wb::Workbook> RouteBook();

// The book saved and opened again, as a user closing and reopening the file
// would; the file is removed once it is read.
std::shared_ptr<wb::Workbook> Reopen(wb::Workbook& book);

}  // namespace routetest
