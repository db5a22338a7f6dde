#pragma once
// The catalogue of the ten AutoCAD and AutoCAD LT products the library knows,
// by their fixed index: their registry keys and version texts, where their
// executables are (looked up in the registry and cached for the library's
// lifetime), which profile they use and how to switch, copy and read it,
// the single-document switch, whether one is running or may start, and how
// to start one.
//
// The two oldest products (AutoCAD LT95 and AutoCAD R13) keep their settings
// in INI files instead of the registry; their "profile" is that file.
// Texts are byte strings in code page 932. Failures are empty texts, 0 or
// false; nothing is raised.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "win/process.h"

namespace control {

// 0 none, 1 AutoCAD LT95, 2 LT97, 3 LT98, 4 LT2000, 5 LT2000i, 6 AutoCAD R13,
// 7 R14, 8 AutoCAD 2000, 9 AutoCAD 2000i.
using AcadProductIndex = std::uint8_t;
inline constexpr int kProductCount = 10;

// The newest DXF version a product's export can be asked for.
inline constexpr int kDxfNone = 0;  // dvDXFNA
inline constexpr int kDxfR14 = 3;   // dvDXFR14
inline constexpr int kDxf2000 = 4;  // dvDXF2000

// The show state of a launch: minimised, maximised, anything else normal.
inline constexpr int kShowMinimize = 1;
inline constexpr int kShowMaximize = 2;

// The per-product constants ("AutoCAD LT98", "SOFTWARE\Autodesk\AutoCAD
// LT\R5.0", "AutoCADLT.Drawing.4", "5.00"...). Empty for an index outside 0
// to 9; R13's key and version come from its executable.
std::string ProductName(AcadProductIndex index);
std::string ProductLocalMachineKey(AcadProductIndex index);
std::string ProductClassesRootKey(AcadProductIndex index);
std::string ProductVersionText(AcadProductIndex index);
int ProductMaxDxfVersion(AcadProductIndex index);
// Index above 5: a full AutoCAD.
bool ProductIsRegular(AcadProductIndex index);
// Not 0, 1 or 6: settings and profiles in the registry.
bool ProductIsRegistry(AcadProductIndex index);
// 4, 5, 8 or 9: the multiple-document window model.
bool ProductIsMDI(AcadProductIndex index);
// The index of a display name: "AutoCAD LT" (any letter case) followed by
// exactly "95", "97", "98", "2000" or "2000i"; "AutoCAD " followed by exactly
// "R13", "R14", "2000" or "2000i"; 0 otherwise.
AcadProductIndex ProductTypeFromName(std::string_view name);

// The executable's path (in its on-disk spelling), cached once found.
std::string ProductExePath(AcadProductIndex index);
// The executable's full product version ("15.05.0"); empty (and the cached
// path forgotten) when it cannot be read.
std::string ProductExeVersion(AcadProductIndex index);
// Whether the executable and its version are there; once true, true for the
// library's lifetime.
bool ProductIsInstalled(AcadProductIndex index);

// The current-version key below HKEY_LOCAL_MACHINE / HKEY_CURRENT_USER
// ("SOFTWARE\Autodesk\AutoCAD LT\R5.0\<CurVer>"); for LT95 and R13 a fixed
// text naming their INI file, which no key is expected to have.
std::string ProductCurVerKey(AcadProductIndex index);
// The current profile: a key below HKEY_CURRENT_USER, or the INI file of
// LT95 and R13 (the executable's path with ".ini").
std::string ProductProfileKey(AcadProductIndex index);
// The profile names, joined by ";".
std::string ProductEnumProfiles(AcadProductIndex index);
// Makes an existing profile the current one. A name is one key name: not
// empty, no "\", not "..", no control byte.
bool ProductSetCurrentProfile(AcadProductIndex index, std::string_view name);
// Replaces the destination profile by a copy of the source profile; false
// for equal names (letter case ignored) and when anything is not copied.
bool ProductCopyProfile(AcadProductIndex index, std::string_view source, std::string_view destination);
// The single-document switch "SDIMode" of the current profile; always on
// (and never written) for products without the multiple-document model.
bool ProductIsSDIMode(AcadProductIndex index);
bool ProductSetSDIMode(AcadProductIndex index, bool on);

// Whether a process runs from the product's executable.
bool ProductIsExecuting(AcadProductIndex index);
// Whether the product may start: installed, and for LT97/LT98, LT2000/LT2000i
// and 2000/2000i while the sibling does not run.
bool ProductIsCanExec(AcadProductIndex index);
// Starts the executable with `commandLine` after its quoted path, in
// `workingFolder` (or the executable's folder), minimised, maximised or
// normal. The process's handles and ids go to `processInfo`; the caller
// closes the handles.
bool ProductLaunch(AcadProductIndex index, std::string_view commandLine, std::string_view workingFolder,
                   int showState, win::ProcessInformation* processInfo);

// Values below the current-version key (HKEY_CURRENT_USER) and below the
// current profile (or in the INI file: path is the section, name the entry).
// `path` and `name` come from the host: a path with a ".." segment or a
// control byte, or a name with a control byte, reads nothing and writes
// nothing. An empty path is the key itself, an empty name its default value.
// The current-version key of LT95 and R13 is no key: writes there are false.
std::string CurVerReadStr(AcadProductIndex index, std::string_view path, std::string_view name);
std::uint32_t CurVerReadInt(AcadProductIndex index, std::string_view path, std::string_view name);
bool CurVerWriteStr(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                    std::string_view value);
bool CurVerWriteInt(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                    std::uint32_t value);
std::string ProfileReadStr(AcadProductIndex index, std::string_view path, std::string_view name);
std::uint32_t ProfileReadInt(AcadProductIndex index, std::string_view path, std::string_view name);
bool ProfileWriteStr(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                     std::string_view value);
bool ProfileWriteInt(AcadProductIndex index, std::string_view path, std::string_view name, bool refresh,
                     std::uint32_t value);

// The library's start and end. The first start forgets the cache and fills
// it with every installed product, then starts the catalogue's companion;
// the end that balances the first start ends the companion. Further starts
// and ends only count.
void InitProductCatalogue();
void DoneProductCatalogue();
// What lives as long as the catalogue (the list of running AutoCAD
// instances): started by the first InitProductCatalogue, after the cache is
// filled, and ended by the last DoneProductCatalogue.
void SetCatalogueCompanion(std::function<void()> start, std::function<void()> done);

}  // namespace control
