// The states the forms keep for their controls, read back by the control
// library's own reader of saved states: what the control takes from each,
// and where it stops.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "acadhost/design.h"
#include "control/enumerations.h"
#include "control/stream/saved_state.h"

namespace {

using control::PlotvaneProperty;
using control::PropertyValue;

// Looks up a property's published name, giving "?" for an id not in the list; used to record the
// order of sets.
std::string nameOf(PlotvaneProperty id)
{
    for (const control::PublishedProperty& p : control::PlotvanePublishedProperties())
        if (p.id == id)
            return std::string(p.name);
    return "?";
}

// A control's published properties at their defaults, as the reader sets
// them.
class Properties : public control::PublishedProperties {
public:
    // Defaults everywhere, with AcadType at atACAD2000i, so an unchanged value shows the stream
    // never set it.
    Properties()
    {
        for (const control::PublishedProperty& p : control::PlotvanePublishedProperties())
            values[p.id] = control::DefaultValue(p);
        values[PlotvaneProperty::AcadType] = std::int32_t{control::atACAD2000i};
    }
    PropertyValue get(PlotvaneProperty p) const override { return values.at(p); }
    void set(PlotvaneProperty p, const PropertyValue& v) override
    {
        values[p] = v;
        // Appends each name with a trailing blank, so a test can compare the whole order as one
        // string.
        order += nameOf(p) + " ";
    }
    void loaded() override { ++loadedCount; }

    std::map<PlotvaneProperty, PropertyValue> values;
    std::string order;
    int loadedCount = 0;
};

// The choice form's state reads to its last byte, runs loaded once and sets seven properties in
// stream order. Width and Height both come out as 28.
TEST(ControlDesign, TheChoiceFormsControlLoadsAsAShownLt98)
{
    const acadhost::ControlDesign design = acadhost::AcadChoiceControl();
    EXPECT_EQ(design.form, "AutoCad設定画面");
    EXPECT_EQ(design.name, "PlotvaneX1");
    Properties p;
    const control::SavedStateRead read = control::ReadSavedState(acadhost::SavedState(design), p);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.consumed, acadhost::SavedState(design).size());
    EXPECT_EQ(p.loadedCount, 1);
    EXPECT_EQ(std::get<std::int32_t>(p.values[PlotvaneProperty::AcadType]), control::atACLT98);
    EXPECT_TRUE(std::get<bool>(p.values[PlotvaneProperty::Visible]));
    EXPECT_EQ(std::get<std::int32_t>(p.values[PlotvaneProperty::Left]), design.left);
    EXPECT_EQ(std::get<std::int32_t>(p.values[PlotvaneProperty::Width]), 28);
    EXPECT_EQ(std::get<std::int32_t>(p.values[PlotvaneProperty::Height]), 28);
    EXPECT_EQ(p.order, "Name Left Top Width Height AcadType Visible ");
}

// Each pick form's state reads Name, Left, Top, Width and Height, then stops at the AcadType value
// atACLT2002 with an error naming it. AcadType and Visible keep their defaults, and loaded never
// runs.
TEST(ControlDesign, APickFormsStateStopsAtItsUnknownProductAndKeepsTheRestAtTheDefaults)
{
    for (const char* form : {"IP入力画面", "公共桝条件設定画面", "柱状図作成画面"}) {
        SCOPED_TRACE(form);
        const acadhost::ControlDesign design = acadhost::PickControl(form, "PlotvaneX2");
        EXPECT_EQ(design.acadType, "atACLT2002");
        EXPECT_FALSE(design.visible);
        Properties p;
        const control::SavedStateRead read = control::ReadSavedState(acadhost::SavedState(design), p);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find("atACLT2002"), std::string::npos) << read.error;
        EXPECT_EQ(p.loadedCount, 0) << "the control does not run its loaded step";
        EXPECT_EQ(p.order, "Name Left Top Width Height ");
        EXPECT_EQ(std::get<std::int32_t>(p.values[PlotvaneProperty::AcadType]), control::atACAD2000i);
        EXPECT_FALSE(std::get<bool>(p.values[PlotvaneProperty::Visible]));
    }
}

// The stream starts with "TPF0" and ends with two zero bytes. Left 20 takes one byte; 128 needs
// one byte more (78) and 40000 three more (80), while -128 and 127 still fit the smallest form.
TEST(ControlDesign, StatesTakeTheStreamsSmallestIntegersAndItsLengthExample)
{
    // The example of the stream's description: Left 20 in one byte, AcadType
    // atACLT2000, Visible True: 77 bytes.
    acadhost::ControlDesign design{"F", "P", 20, 20, "atACLT2000", true};
    const std::string bytes = acadhost::SavedState(design);
    EXPECT_EQ(bytes.size(), 77u);
    EXPECT_EQ(bytes.substr(0, 4), "TPF0");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));

    // Wider positions take the 16- and 32-bit forms and still read back.
    for (std::int32_t left : {-128, 127, 128, -32768, 32767, 40000, -70000}) {
        SCOPED_TRACE(left);
        design.left = left;
        Properties p;
        ASSERT_TRUE(control::ReadSavedState(acadhost::SavedState(design), p).ok);
        EXPECT_EQ(std::get<std::int32_t>(p.values[PlotvaneProperty::Left]), left);
    }
    design.left = 128;
    EXPECT_EQ(acadhost::SavedState(design).size(), 78u);
    design.left = 40000;
    EXPECT_EQ(acadhost::SavedState(design).size(), 80u);
}

}  // namespace
