// The type library as hosts bind to it: the function table of IPlotvaneX,
// its dispatch identifiers, the parameters passed by reference and the
// names that are part of the library, the events, and the enumerations.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "control/com/typelib.h"

using namespace control;

// Entries are checked by position: the count, the first and last entry, and that every put sits
// right after the get of the same member.
TEST(TypeLibrary, IPlotvaneXHas150EntriesAfterIDispatch)
{
    // The table comes back by value; a read-write property fills two entries, its get and then its
    // put, so 150 counts entries rather than members.
    std::vector<FunctionTableEntry> table = PlotvaneXFunctionTable();
    EXPECT_EQ(table.size(), 150u);
    // A property's put follows its get directly.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == FunctionTableEntry::Put) {
            // A put in the first entry would have no get before it; the assertion stops the test
            // before table[i - 1] reads out of range.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(table[i - 1].member, table[i].member);
            EXPECT_EQ(table[i - 1].kind, FunctionTableEntry::Get);
        }
    // The first entry is GetExeFile and the last is LoadAcadType's put, so its get is the entry
    // just before it.
    EXPECT_EQ(table.front().member->name, "GetExeFile");
    EXPECT_EQ(table.back().member->name, "LoadAcadType");
    EXPECT_EQ(table.back().kind, FunctionTableEntry::Put);
}

// Each member must be found both by id and by name, and both lookups must return the table's own
// element, which the pointer comparison checks.
TEST(TypeLibrary, NamesAndDispatchIdentifiersAreUniqueAndFoundEitherWay)
{
    std::set<com::DispId> ids;
    std::set<std::string> names;
    for (const MemberInfo& m : PlotvaneXMemberTable()) {
        // insert reports false for a value already seen, so a duplicate id or name fails with that
        // value printed.
        EXPECT_TRUE(ids.insert(m.id).second) << m.id;
        EXPECT_TRUE(names.insert(std::string(m.name)).second) << m.name;
        EXPECT_EQ(FindPlotvaneXMember(m.id), &m);
        EXPECT_EQ(FindPlotvaneXMember(m.name), &m);
    }
    // Methods 1 to 95, then the properties and the framework's entries.
    for (com::DispId id = 1; id <= 126; ++id)
        EXPECT_EQ(FindPlotvaneXMember(id) != nullptr, id != 122 && id != 123) << id;
    EXPECT_EQ(FindPlotvaneXMember(DISPID_ENABLED)->name, "Enabled");
    EXPECT_EQ(FindPlotvaneXMember(DISPID_ABOUTBOX)->name, "AboutBox");
    // An all-lowercase spelling is looked up as well and must land on member 16.
    EXPECT_EQ(FindPlotvaneXMember("getlastfocustype")->id, 16);
    // Member 118's put closes the function table, even though identifiers run on to 126.
    EXPECT_EQ(FindPlotvaneXMember(118)->name, "LoadAcadType");
    // An unknown name gives nullptr; every other lookup in these tests dereferences only names
    // that exist.
    EXPECT_EQ(FindPlotvaneXMember("HelpType"), nullptr);
}

// The whole map is compared, so adding or dropping a by-reference flag on any member fails; each
// list keeps declaration order.
TEST(TypeLibrary, ByReferenceParametersAreTheSizesTheValueTextsAndThePoint)
{
    std::map<std::string, std::vector<std::string>> byRef;
    for (const MemberInfo& m : PlotvaneXMemberTable())
        for (std::size_t i = 0; i < m.paramCount(); ++i)
            if (m.params[i].byRef)
                byRef[std::string(m.name)].push_back(std::string(m.params[i].name));
    const std::vector<std::string> size = {"ALeft", "ATop", "AWidth", "AHeight"};
    EXPECT_EQ(byRef, (std::map<std::string, std::vector<std::string>>{
                         {"GetSize", size},
                         {"GetDialogSize", size},
                         {"GetClientSize", size},
                         {"GetChildWindowSize", size},
                         {"GetWindowSize", size},
                         {"GetVar", {"param2"}},
                         {"GetVarNew", {"param3"}},
                         {"GetPoint", {"X", "Y", "Z"}},
                     }));
    // params[2] is read without a size check, so each of these setters must exist and have at
    // least three parameters.
    for (const char* name : {"SetCurVerRegStr", "SetCurVerRegInt", "SetCurProfileStr", "SetCurProfileInt"})
        EXPECT_EQ(FindPlotvaneXMember(name)->params[2].name, "param3") << name;
    EXPECT_EQ(FindPlotvaneXMember("SetCurVerRegInt")->params[2].type, ValueType::UInt32);
    EXPECT_EQ(FindPlotvaneXMember("MouseClick")->paramCount(), 5u);
    EXPECT_EQ(FindPlotvaneXMember("Cursor")->type, ValueType::Int16);
}

TEST(TypeLibrary, HiddenEntriesAreTheFrameworksOwn)
{
    std::set<std::string> hidden;
    for (const MemberInfo& m : PlotvaneXMemberTable())
        if (m.hidden)
            hidden.insert(std::string(m.name));
    // The set is compared whole, so hiding or showing any other member fails.
    EXPECT_EQ(hidden, (std::set<std::string>{"DoubleBuffered", "VisibleDockClientCount",
                                             "DrawTextBiDiModeFlagsReadingOnly", "InitiateAction", "IsRightToLeft",
                                             "UseRightToLeftReading", "UseRightToLeftScrollBar", "Cursor"}));
    // Hiding does not change an entry's kind: this one is still a read-only property.
    EXPECT_EQ(FindPlotvaneXMember("VisibleDockClientCount")->kind, MemberKind::PropertyReadOnly);
}

TEST(TypeLibrary, TheThirteenEventsWithTheirByReferenceArguments)
{
    std::span<const EventInfo> events = PlotvaneXEventTable();
    // The assertion guards the indexing below, including events[kOnAcadDialog - 1].
    ASSERT_EQ(events.size(), 13u);
    std::vector<std::string> byRef;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Identifiers are one-based and follow table order, so an id minus one indexes its event.
        EXPECT_EQ(events[i].id, static_cast<com::DispId>(i + 1));
        for (std::size_t a = 0; a < events[i].paramCount(); ++a)
            if (events[i].params[a].byRef)
                byRef.push_back(std::string(events[i].name) + "." + std::string(events[i].params[a].name));
    }
    EXPECT_EQ(byRef, (std::vector<std::string>{"OnActiveChange.ReLoad", "OnAcadDialog.DialogClose",
                                               "OnUserWaitFirst.NextExecute", "OnUserWaitNext.ResultMode",
                                               "OnProcessLoop.ProIndex"}));
    EXPECT_EQ(events[kOnAcadDialog - 1].name, "OnAcadDialog");
    EXPECT_EQ(events[kOnAcadDialog - 1].paramCount(), 4u);
}

TEST(TypeLibrary, EnumerationsWithTheirIdentifiersAndConstants)
{
    std::span<const TypeLibEnumeration> enums = TypeLibEnumerations();
    ASSERT_EQ(enums.size(), 5u);
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"TxAcadType", 14}, {"TxDxfVersion", 5}, {"TxShowState", 3}, {"TxAttOutType", 3}, {"TxCmdSearch", 3}};
    for (std::size_t i = 0; i < enums.size(); ++i) {
        EXPECT_EQ(enums[i].enumeration->name, expected[i].first);
        EXPECT_EQ(enums[i].enumeration->constants.size(), expected[i].second);
        // Only the eighth digit differs, taken from 89ABC by position: the first enumeration gets
        // 2861DD58, the fifth 2861DD5C.
        EXPECT_EQ(com::ToString(enums[i].guid),
                  "{2861DD5" + std::string(1, "89ABC"[i]) + "-D0A9-11D4-AC95-004026975ABE}");
    }
    EXPECT_EQ(kTxAcadType.nameOf(6), "atResv1");
    EXPECT_EQ(kTxAcadType.nameOf(13), "atACAD2000i");
    EXPECT_TRUE(kTxAcadType.contains(9));
    // 14 is not a value of TxAcadType even though it has 14 constants.
    EXPECT_FALSE(kTxAcadType.contains(14));
    // An all-lowercase spelling still resolves to csNOCHECK, while a name outside the enumeration
    // gives nullopt.
    EXPECT_EQ(kTxCmdSearch.valueOf("csnocheck"), csNOCHECK);
    EXPECT_EQ(kTxDxfVersion.valueOf("dvDXF2002"), std::nullopt);
    EXPECT_EQ(EnumConstantMemberId(atACAD13), 0x4000000A);
    EXPECT_EQ(com::ToString(CLSID_PlotvaneX), "{2861DD56-D0A9-11D4-AC95-004026975ABE}");
}
