/*
 * Holds the per-release table behind FactsOf: one row of fixed facts for each Release. Each row
 * lists its fields in ReleaseFacts order, so the table is read by position. FactsOf turns an
 * enumerator's number into a row index, so the rows must stay in the enum's order, 1 to 9. The
 * instance constructor reads a row's ini and mdi flags to set up its command line.
 */
#include "acad/release.h"

namespace acad {

namespace {

// Rows follow the enum's values, LT95 first and A2000i last. The two INI rows leave the three
// registry fields empty and fill shellKey; the other rows leave shellKey empty. The last four
// values are lt, ini, mdi and frameOrView42. For example, the LT2000 row ends true, false, true,
// true: an LT release, registry settings, several drawings in one window, and an
// "AfxFrameOrView42" command frame.
const ReleaseFacts kFacts[] = {
    // LT95: INI settings, found through its document's shell command.
    {"AutoCAD LT95", "AutoCAD LT", "C:\\Autodesk\\AutoCAD LT95", "ACLT.EXE", {3, 0, 0, 0}, "", "", "",
     "AutoCAD-LT", "AutoCAD-LT", true, true, false, false},
    {"AutoCAD LT97", "AutoCAD LT 97", "C:\\Program Files\\AutoCAD LT 97", "ACLT.EXE", {4, 0, 0, 0},
     "SOFTWARE\\Autodesk\\AutoCAD LT\\R4.0", "ACLT-4001:411", "AcltLocation", "", "AutoCADLT.Drawing.4", true, false,
     false, true},
    {"AutoCAD LT98", "AutoCAD LT 98", "C:\\Program Files\\AutoCAD LT 98", "ACLT.EXE", {5, 0, 0, 0},
     "SOFTWARE\\Autodesk\\AutoCAD LT\\R5.0", "ACLT-5001:411", "AcltLocation", "", "AutoCADLT.Drawing.4", true, false,
     false, true},
    {"AutoCAD LT2000", "AutoCAD LT 2000", "C:\\Program Files\\AutoCAD LT 2000", "ACLT.EXE", {15, 0, 0, 0},
     "SOFTWARE\\Autodesk\\AutoCAD LT\\R2000", "ACLT-6001:411", "Location", "", "AutoCADLT.Drawing.15", true, false,
     true, true},
    {"AutoCAD LT2000i", "AutoCAD LT 2000i", "C:\\Program Files\\AutoCAD LT 2000i", "ACLT.EXE", {15, 0, 5, 0},
     "SOFTWARE\\Autodesk\\AutoCAD LT\\R7", "ACLT-7001:411", "Location", "", "AutoCADLT.Drawing.15", true, false,
     true, true},
    // R13: INI settings, found through its document's shell command.
    {"AutoCAD R13", "AutoCAD", "C:\\Autodesk\\AutoCAD R13\\win", "ACAD.EXE", {13, 0, 4, 7}, "", "", "",
     "AutoCAD-r13", "AutoCAD-r13", false, true, false, false},
    {"AutoCAD R14", "AutoCAD R14", "C:\\Program Files\\AutoCAD R14", "ACAD.EXE", {14, 0, 0, 0},
     "SOFTWARE\\Autodesk\\AutoCAD\\R14.0", "ACAD-1:411", "AcadLocation", "", "AutoCAD.Application.14", false, false,
     false, true},
    {"AutoCAD 2000", "AutoCAD 2000", "C:\\Program Files\\ACAD2000", "ACAD.EXE", {15, 0, 0, 0},
     "SOFTWARE\\Autodesk\\AutoCAD\\R15.0", "ACAD-1:411", "AcadLocation", "", "AutoCAD.Application.15", false, false,
     true, true},
    {"AutoCAD 2000i", "AutoCAD 2000i", "C:\\Program Files\\AutoCAD 2000i", "ACAD.EXE", {15, 0, 5, 0},
     "SOFTWARE\\Autodesk\\AutoCAD\\R15.0", "ACAD-2:411", "AcadLocation", "", "AutoCAD.Application.15", false, false,
     true, true},
};

}  // namespace

// The enum starts at 1 and the table at 0, so the index is one less; Release::R13 = 6 reads
// kFacts[5], the R13 row. The release must be one of the nine enumerators.
const ReleaseFacts& FactsOf(Release release) { return kFacts[IndexOf(release) - 1]; }

}  // namespace acad
