/*
 * Holds the type library's contents as constant arrays and answers lookups on them. The five
 * enumerations are paired with their identifiers. The member table gives each member of IPlotvaneX
 * in function-table order, with its dispatch identifier, kind, result or property type, up to five
 * parameters and its hidden flag. The event table gives the thirteen events with up to four
 * parameters each. Lookups walk the member table from its start and return the first match.
 * PlotvaneXFunctionTable expands each read-write property into a get entry followed by a put
 * entry.
 */
#include "control/com/typelib.h"

namespace control {

namespace {

// Each identifier sits beside its enumeration for TypeLibEnumerations. EnumerationOf maps a
// ValueType to the same five objects.
constexpr TypeLibEnumeration kEnumerations[] = {
    {&kTxAcadType, {0x2861DD58, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}}},
    {&kTxDxfVersion, {0x2861DD59, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}}},
    {&kTxShowState, {0x2861DD5A, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}}},
    {&kTxAttOutType, {0x2861DD5B, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}}},
    {&kTxCmdSearch, {0x2861DD5C, 0xD0A9, 0x11D4, {0xAC, 0x95, 0x00, 0x40, 0x26, 0x97, 0x5A, 0xBE}}},
};

using V = ValueType;
using K = MemberKind;
constexpr V T = V::Text;
constexpr V B = V::Boolean;
constexpr V I = V::Int32;
constexpr V U = V::UInt32;
constexpr V D = V::Double;
constexpr V None = V::Void;

// A parameter passed by reference.
constexpr MemberParam Ref(std::string_view name, ValueType type) { return {name, type, true}; }

// Row order is the function table's order, not identifier order. So Enabled (DISPID_ENABLED) sits
// between DxfFile and Interval, and LoadAcadType (118) comes last, after AboutBox and the hidden
// rows 116 to 126. There are no rows for 122 and 123. Unused parameter slots stay Void, and
// paramCount stops at the first Void. For example, GetVarNew counts three: VarName, NewValue and
// the by-reference param3. Rows such as GetSize mark all four rectangle values by reference so
// that the handler can write them back.
constexpr MemberInfo kMembers[] = {
    {1, "GetExeFile", K::Method, T},
    {2, "GetExePath", K::Method, T},
    {3, "IsInstall", K::Method, B},
    {4, "IsCanExec", K::Method, B},
    {5, "IsExecuting", K::Method, B},
    {6, "GetExeVersion", K::Method, T},
    {7, "GetAutoCADName", K::Method, T},
    {8, "GetACADNameType", K::Method, V::AcadType, {{{"AcadName", T}}}},
    {9, "IsRegular", K::Method, B},
    {10, "IsRegistry", K::Method, B},
    {11, "IsMDIWindowModel", K::Method, B},
    {12, "GetDxfVersion", K::Method, V::DxfVersion},
    {13, "GetProductVersion", K::Method, T},
    {14, "GetExecutMax", K::Method, I},
    {15, "GetLastFocus", K::Method, I},
    {16, "GetLastFocusType", K::Method, V::AcadType},
    {17, "GetLastFocusCaption", K::Method, T},
    {18, "GetRegLocalMachine", K::Method, T},
    {19, "GetRegClassesRoot", K::Method, T},
    {20, "GetCurVer", K::Method, T},
    {21, "GetCurrentProfile", K::Method, T},
    {22, "GetEnumProfiles", K::Method, T},
    {23, "SetCurrentProfiles", K::Method, B, {{{"Profile", T}}}},
    {24, "CopyProfile", K::Method, B, {{{"SrcProfile", T}, {"DesProfile", T}}}},
    {25, "GetCurVerRegStr", K::Method, T, {{{"Path", T}, {"Name", T}}}},
    {26, "GetCurVerRegInt", K::Method, U, {{{"Path", T}, {"Name", T}}}},
    {27, "SetCurVerRegStr", K::Method, B, {{{"Path", T}, {"Name", T}, {"param3", T}, {"Refresh", B}}}},
    {28, "SetCurVerRegInt", K::Method, B, {{{"Path", T}, {"Name", T}, {"param3", U}, {"Refresh", B}}}},
    {29, "GetCurProfileStr", K::Method, T, {{{"Path", T}, {"Name", T}}}},
    {30, "GetCurProfileInt", K::Method, U, {{{"Path", T}, {"Name", T}}}},
    {31, "SetCurProfileStr", K::Method, B, {{{"Path", T}, {"Name", T}, {"param3", T}, {"Refresh", B}}}},
    {32, "SetCurProfileInt", K::Method, B, {{{"Path", T}, {"Name", T}, {"param3", U}, {"Refresh", B}}}},
    {33, "IsSDIMode", K::Method, B},
    {34, "SetSDIMode", K::Method, B, {{{"SDIMode", B}}}},
    {35, "Shell", K::Method, B},
    {36, "Close", K::Method, B, {{{"SaveFile", T}}}},
    {37, "AcadLoad", K::Method, B, {{{"AcadhWnd", I}}}},
    {38, "Clear", K::Method, None},
    {39, "FirstFindTextWnd", K::Method, I},
    {40, "NextFindTextWnd", K::Method, I},
    {41, "IsExecut", K::Method, B},
    {42, "IsActive", K::Method, B},
    {43, "IsCmdEnabled", K::Method, B},
    {44, "Version", K::Method, V::AcadType},
    {45, "GetSize", K::Method, B, {{Ref("ALeft", I), Ref("ATop", I), Ref("AWidth", I), Ref("AHeight", I)}}},
    {46, "GetDialogSize", K::Method, B, {{Ref("ALeft", I), Ref("ATop", I), Ref("AWidth", I), Ref("AHeight", I)}}},
    {47, "GetState", K::Method, V::ShowState},
    {48, "Handle", K::Method, I},
    {49, "GraphHandle", K::Method, I},
    {50, "TextHandle", K::Method, I},
    {51, "CmdLineHandle", K::Method, I},
    {52, "DialogHandle", K::Method, I},
    {53, "MDIClient", K::Method, I},
    {54, "GetCaption", K::Method, T},
    {55, "GetDwgCaption", K::Method, T},
    {56, "GetDialogCaption", K::Method, T},
    {57, "GetLogHist", K::Method, T},
    {58, "GetCmdLine", K::Method, T},
    {59, "GetCmdParam", K::Method, T},
    {60, "IsCmdWait", K::Method, B},
    {61, "Command", K::Method, B, {{{"CmdStr", T}}}},
    {62, "ClickMenu", K::Method, B, {{{"MenuItem", T}}}},
    {63, "MouseClick", K::Method, B,
     {{{"Caption", T}, {"ClassName", T}, {"TopMove", B}, {"DoubleClick", B}, {"RightClick", B}}}},
    {64, "Active", K::Method, B},
    {65, "WaitIdle", K::Method, None},
    {66, "WaitCommand", K::Method, B},
    {67, "AcReSize", K::Method, B, {{{"ALeft", I}, {"ATop", I}, {"AWidth", I}, {"AHeight", I}}}},
    {68, "SetState", K::Method, B, {{{"State", V::ShowState}}}},
    {69, "MoveDialog", K::Method, B, {{{"ALeft", I}, {"ATop", I}}}},
    {70, "GetChildCount", K::Method, I},
    {71, "FirstChildWindow", K::Method, I},
    {72, "NextChildWindow", K::Method, I},
    {73, "SetTopChild", K::Method, B, {{{"ChildWindow", I}}}},
    {74, "GetClientSize", K::Method, B, {{Ref("ALeft", I), Ref("ATop", I), Ref("AWidth", I), Ref("AHeight", I)}}},
    {75, "GetChildWindowSize", K::Method, B,
     {{Ref("ALeft", I), Ref("ATop", I), Ref("AWidth", I), Ref("AHeight", I)}}},
    {76, "ReSizeChildWindow", K::Method, B, {{{"ALeft", I}, {"ATop", I}, {"AWidth", I}, {"AHeight", I}}}},
    {77, "GetChildWindowState", K::Method, V::ShowState},
    {78, "ReStateChildWindow", K::Method, B, {{{"State", V::ShowState}}}},
    {79, "GetVar", K::Method, B, {{{"VarName", T}, Ref("param2", T)}}},
    {80, "GetVarNew", K::Method, B, {{{"VarName", T}, {"NewValue", T}, Ref("param3", T)}}},
    {81, "GetPoint", K::Method, B, {{{"Correct", B}, Ref("X", D), Ref("Y", D), Ref("Z", D)}}},
    {82, "SelectDxf", K::Method, B, {{{"SingleSelect", B}}}},
    {83, "SelectAtt", K::Method, B, {{{"SingleSelect", B}}}},
    {84, "RunScript", K::Method, B, {{{"Script", T}, {"Int", B}}}},
    {85, "UserWait", K::Method, B, {{{"CallID", I}, {"WaitCommand", T}}}},
    {86, "InterCancel", K::Method, None},
    {87, "GetWindowSize", K::Method, B,
     {{{"WinHdl", I}, Ref("ALeft", I), Ref("ATop", I), Ref("AWidth", I), Ref("AHeight", I)}}},
    {88, "GetWindowCaption", K::Method, T, {{{"WinHdl", I}}}},
    {89, "GetWindowState", K::Method, V::ShowState, {{{"WinHdl", I}}}},
    {90, "SetReSizeWindow", K::Method, B, {{{"WinHdl", I}, {"ALeft", I}, {"ATop", I}, {"AWidth", I}, {"AHeight", I}}}},
    {91, "SetMoveWindow", K::Method, B, {{{"WinHdl", I}, {"ALeft", I}, {"ATop", I}}}},
    {92, "SetWindowState", K::Method, B, {{{"WinHdl", I}, {"State", V::ShowState}}}},
    {93, "CloseWindow", K::Method, B, {{{"WinHdl", I}}}},
    {94, "ActiveWindow", K::Method, B, {{{"WinHdl", I}}}},
    {95, "PltvnVer", K::Method, I},
    {96, "AttOutType", K::Property, V::AttOutType},
    {97, "AttTempFile", K::Property, T},
    {98, "AttOutFile", K::Property, T},
    {99, "DxfBinary", K::Property, B},
    {100, "DxfVersion", K::Property, V::DxfVersion},
    {101, "DxfFile", K::Property, T},
    {DISPID_ENABLED, "Enabled", K::Property, B},
    {102, "Interval", K::Property, I},
    {103, "InterMode", K::Property, B},
    {104, "AcadLocked", K::Property, B},
    {105, "AcadType", K::Property, V::AcadType},
    {106, "CmdSearch", K::Property, V::CmdSearch},
    {107, "CmdIdle", K::Property, B},
    {108, "ShellState", K::Property, V::ShowState},
    {109, "ShellCmdLine", K::Property, T},
    {110, "ScriptFile", K::Property, T},
    {111, "WaitMessage", K::Property, T},
    {112, "SelAddCmd", K::Property, T},
    {113, "MDILock", K::Property, B},
    {114, "ProIndex", K::Property, I},
    {115, "Visible", K::Property, B},
    {116, "DoubleBuffered", K::Property, B, {}, true},
    {117, "VisibleDockClientCount", K::PropertyReadOnly, I, {}, true},
    {119, "DrawTextBiDiModeFlagsReadingOnly", K::Method, I, {}, true},
    {120, "InitiateAction", K::Method, None, {}, true},
    {121, "IsRightToLeft", K::Method, B, {}, true},
    {124, "UseRightToLeftReading", K::Method, B, {}, true},
    {125, "UseRightToLeftScrollBar", K::Method, B, {}, true},
    {126, "Cursor", K::Property, V::Int16, {}, true},
    {DISPID_ABOUTBOX, "AboutBox", K::Method, None},
    {118, "LoadAcadType", K::Property, B},
};

// Rows run in identifier order 1 to 13, matching PlotvaneXEventId. The by-reference parameters
// (ReLoad, DialogClose, NextExecute, ResultMode, ProIndex) are the values a sink may change and
// that are copied back after it returns. OnAcadDialog fills all four slots of the array.
constexpr EventInfo kEvents[] = {
    {kOnActiveChange, "OnActiveChange", {{{"LosthWnd", I}, {"ActivehWnd", I}, Ref("ReLoad", B)}}},
    {kOnAcadClose, "OnAcadClose"},
    {kOnAcadCmdActive, "OnAcadCmdActive", {{{"CmdEnabled", B}}}},
    {kOnAcadCmdChange, "OnAcadCmdChange", {{{"CmdParam", T}, {"CmdWait", B}}}},
    {kOnAcadCmdWait, "OnAcadCmdWait"},
    {kOnAcadDialog, "OnAcadDialog",
     {{{"DialoghWnd", I}, {"DialogCaption", T}, {"ControlText", T}, Ref("DialogClose", B)}}},
    {kOnAcadLoaded, "OnAcadLoaded"},
    {kOnChildChange, "OnChildChange", {{{"NewWindow", I}}}},
    {kOnUserWaitFirst, "OnUserWaitFirst", {{{"CallID", I}, Ref("NextExecute", B)}}},
    {kOnUserWaitNext, "OnUserWaitNext", {{{"CallID", I}, {"CmdStr", T}, Ref("ResultMode", B)}}},
    {kOnWaitMessage, "OnWaitMessage", {{{"CmdParam", T}, {"CmdWait", B}}}},
    {kOnProcessLoop, "OnProcessLoop", {{Ref("ProIndex", I)}}},
    {kOnTimer, "OnTimer"},
};

}  // namespace

// A view of the static array, so its pointers stay valid for the program's whole run.
std::span<const TypeLibEnumeration> TypeLibEnumerations() { return kEnumerations; }

// Only the five enumeration types map to an object. Void, Text, Boolean and the number types,
// Int16 included, fall to the default and return null.
const Enumeration* EnumerationOf(ValueType type)
{
    switch (type) {
    case V::AcadType:
        return &kTxAcadType;
    case V::DxfVersion:
        return &kTxDxfVersion;
    case V::ShowState:
        return &kTxShowState;
    case V::AttOutType:
        return &kTxAttOutType;
    case V::CmdSearch:
        return &kTxCmdSearch;
    default:
        return nullptr;
    }
}

// A view of the static table; the pointers that the lookups and the function table return point
// into it.
std::span<const MemberInfo> PlotvaneXMemberTable() { return kMembers; }

// Compares names ignoring ASCII letter case, so "getexefile" finds GetExeFile. Returns the first
// row in table order that matches, or null when none does.
const MemberInfo* FindPlotvaneXMember(std::string_view name)
{
    for (const MemberInfo& m : kMembers)
        if (Enumeration::equalsIgnoringAsciiCase(m.name, name))
            return &m;
    return nullptr;
}

// Matches the identifier exactly, including the negative stock identifiers of Enabled and
// AboutBox. An identifier with no row, such as 122, gives null.
const MemberInfo* FindPlotvaneXMember(com::DispId id)
{
    for (const MemberInfo& m : kMembers)
        if (m.id == id)
            return &m;
    return nullptr;
}

// Builds a new vector on each call, with every entry pointing into the static table. A Method adds
// one entry, a Property a Get then a Put, and a PropertyReadOnly only a Get. So the 126 rows give
// 150 entries: 101 methods, 24 properties with two entries each, and VisibleDockClientCount with
// one.
std::vector<FunctionTableEntry> PlotvaneXFunctionTable()
{
    std::vector<FunctionTableEntry> table;
    for (const MemberInfo& m : kMembers) {
        switch (m.kind) {
        case K::Method:
            table.push_back({&m, FunctionTableEntry::Method});
            break;
        case K::Property:
            table.push_back({&m, FunctionTableEntry::Get});
            table.push_back({&m, FunctionTableEntry::Put});
            break;
        case K::PropertyReadOnly:
            table.push_back({&m, FunctionTableEntry::Get});
            break;
        }
    }
    return table;
}

// A view of the static event array, in the same identifier order as its rows.
std::span<const EventInfo> PlotvaneXEventTable() { return kEvents; }

}  // namespace control
