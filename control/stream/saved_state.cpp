/*
 * Maps the control's published properties to and from its component stream through one table,
 * kProperties, which both directions walk. ReadSavedState takes the object name from the header as
 * Name, then, for each streamed property, finds it in the table by name with letter case ignored,
 * converts the stream value to the property's kind with convert and assigns it through the
 * control's setter at once. WriteSavedState walks the table in its order, asks each getter, checks
 * the answer's kind with valueOf and writes only what the property's store rule asks for. loaded()
 * runs only after the end of the child list has been read.
 */
#include "control/stream/saved_state.h"

#include <stdexcept>

#include "control/stream/component_stream.h"

namespace control {

namespace {

// The class name of the header that WriteSavedState writes; ReadSavedState does not compare
// against it.
constexpr std::string_view kClassName = "TPlotvane";

using P = PlotvaneProperty;
using K = PropertyKind;
using S = PropertyStore;

// The table's order is the write order, with Name first. For UnlessDefault entries, defaultValue
// is the value a getter's answer is compared against. For example, an Interval of 500 is left out
// and 250 is written. Enumeration entries also point at the type that maps identifiers to values.
constexpr PublishedProperty kProperties[] = {
    {P::Name, "Name", K::Text, S::Never},
    {P::Tag, "Tag", K::Integer, S::UnlessDefault, 0},
    {P::Left, "Left", K::Integer, S::Always},
    {P::Top, "Top", K::Integer, S::Always},
    {P::Width, "Width", K::Integer, S::Always},
    {P::Height, "Height", K::Integer, S::Always},
    {P::Cursor, "Cursor", K::Integer, S::UnlessDefault, 0},
    {P::Hint, "Hint", K::Text, S::UnlessDefault},
    {P::HelpContext, "HelpContext", K::Integer, S::UnlessDefault, 0},
    {P::AttOutType, "AttOutType", K::Enumeration, S::UnlessDefault, atCDFOUT, &kTxAttOutType},
    {P::AttTempFile, "AttTempFile", K::Text, S::UnlessDefault},
    {P::AttOutFile, "AttOutFile", K::Text, S::UnlessDefault},
    {P::DxfBinary, "DxfBinary", K::Boolean, S::UnlessDefault, 0},
    {P::DxfVersion, "DxfVersion", K::Enumeration, S::UnlessDefault, dvDXFNA, &kTxDxfVersion},
    {P::DxfFile, "DxfFile", K::Text, S::UnlessDefault},
    {P::Enabled, "Enabled", K::Boolean, S::UnlessDefault, 1},
    {P::Interval, "Interval", K::Integer, S::UnlessDefault, 500},
    {P::InterMode, "InterMode", K::Boolean, S::UnlessDefault, 1},
    {P::AcadLocked, "AcadLocked", K::Boolean, S::UnlessDefault, 1},
    {P::AcadType, "AcadType", K::Enumeration, S::Always, 0, &kTxAcadType},
    {P::LoadAcadType, "LoadAcadType", K::Boolean, S::UnlessDefault, 1},
    {P::CmdSearch, "CmdSearch", K::Enumeration, S::UnlessDefault, csALLCHECK, &kTxCmdSearch},
    {P::CmdIdle, "CmdIdle", K::Boolean, S::UnlessDefault, 0},
    {P::ShellState, "ShellState", K::Enumeration, S::UnlessDefault, ssNORMAL, &kTxShowState},
    {P::ShellCmdLine, "ShellCmdLine", K::Text, S::UnlessDefault},
    {P::ScriptFile, "ScriptFile", K::Text, S::UnlessDefault},
    {P::WaitMessage, "WaitMessage", K::Text, S::UnlessDefault},
    {P::SelAddCmd, "SelAddCmd", K::Text, S::UnlessDefault},
    {P::MDILock, "MDILock", K::Boolean, S::UnlessDefault, 1},
    {P::ProIndex, "ProIndex", K::Integer, S::UnlessDefault, 0},
    {P::Visible, "Visible", K::Boolean, S::UnlessDefault, 0},
};

// The stream value as the property's kind; false with a message when it is
// not one.
bool convert(const PublishedProperty& p, const StreamValue& v, PropertyValue* out, std::string* error)
{
    using T = StreamValueType;
    // Each case either returns true or breaks to the shared message below. Only an identifier that
    // its enumeration does not know gets its own message.
    switch (p.kind) {
    case K::Integer:
        if (v.type == T::Int8 || v.type == T::Int16 || v.type == T::Int32) {
            *out = v.integer;
            return true;
        }
        break;
    case K::Boolean:
        // An identifier serves too, as the framework reads a Boolean.
        if (v.type == T::False || v.type == T::True) {
            *out = v.type == T::True;
            return true;
        }
        // An identifier reads as a Boolean when it is "False" or "True" in any letter case, so
        // "TRUE" gives true. Any other identifier falls through to the shared error.
        if (v.type == T::Ident && (Enumeration::equalsIgnoringAsciiCase(v.text, "False") ||
                                   Enumeration::equalsIgnoringAsciiCase(v.text, "True"))) {
            *out = Enumeration::equalsIgnoringAsciiCase(v.text, "True");
            return true;
        }
        break;
    case K::Text:
        if (v.type == T::String || v.type == T::LString) {
            *out = v.text;
            return true;
        }
        break;
    case K::Enumeration:
        if (v.type != T::Ident)
            break;
        // An identifier outside the type yields no value and stops reading with a message that
        // names both the type and the property.
        if (std::optional<std::int32_t> value = p.enumeration->valueOf(v.text)) {
            *out = *value;
            return true;
        }
        *error = "\"" + v.text + "\" is not a value of " + std::string(p.enumeration->name) + " (property " +
                 std::string(p.name) + ")";
        return false;
    }
    *error = "invalid value for the property " + std::string(p.name);
    return false;
}

// Checks the alternative first, so that a getter answering, say, a bool for an Integer property
// raises std::invalid_argument naming the property, not std::bad_variant_access.
template <class T>
const T& valueOf(const PublishedProperty& p, const PropertyValue& v)
{
    if (!std::holds_alternative<T>(v))
        throw std::invalid_argument("the control answers a value of the wrong kind for " + std::string(p.name));
    return std::get<T>(v);
}

}  // namespace

std::span<const PublishedProperty> PlotvanePublishedProperties() { return kProperties; }

// A Boolean default is 0 or 1, so Enabled's 1 gives true. A text's default is always empty,
// whatever defaultValue holds. Integers and enumerations share the last return, which yields the
// int32 alternative.
PropertyValue DefaultValue(const PublishedProperty& property)
{
    switch (property.kind) {
    case K::Boolean:
        return property.defaultValue != 0;
    case K::Text:
        return std::string();
    case K::Integer:
    case K::Enumeration:
        break;
    }
    return property.defaultValue;
}

// A linear search in table order that returns the first match; "left" finds Left, and an
// unpublished name gives null.
const PublishedProperty* FindPublishedProperty(std::string_view name)
{
    for (const PublishedProperty& p : kProperties)
        if (Enumeration::equalsIgnoringAsciiCase(p.name, name))
            return &p;
    return nullptr;
}

SavedStateRead ReadSavedState(std::string_view bytes, PublishedProperties& control)
{
    ComponentStreamReader reader(bytes);
    SavedStateRead result;
    // Records the error and the reader's position at the moment of failure, so the host learns how
    // far reading got. It returns the result with ok still false.
    auto stop = [&](std::string error) {
        result.error = std::move(error);
        result.consumed = reader.consumed();
        return result;
    };
    std::string className;
    std::string objectName;
    // The class name is not checked; the object name is taken over.
    if (!reader.readHeader(&className, &objectName))
        return stop(reader.error());
    // Name is assigned before any property is read. If a later entry fails, the object name has
    // already been set.
    control.set(P::Name, objectName);
    std::string name;
    // nextProperty also returns false on a read error, which is why failed() is checked after the
    // loop.
    while (reader.nextProperty(&name)) {
        const PublishedProperty* p = FindPublishedProperty(name);
        // An unknown name stops reading before its value is read, so consumed ends just after the
        // name.
        if (!p)
            return stop("the control has no property " + name);
        StreamValue value;
        if (!reader.readValue(&value))
            return stop(reader.error());
        PropertyValue converted;
        std::string error;
        if (!convert(*p, value, &converted, &error))
            return stop(error);
        // Assigned at once. A later failure leaves this value in place, and an exception from the
        // setter leaves ReadSavedState uncaught.
        control.set(p->id, converted);
    }
    // Separates a read error inside the property list from one in the end of the child list;
    // either stops before loaded().
    if (reader.failed() || !reader.readChildrenEnd())
        return stop(reader.error());
    control.loaded();
    result.ok = true;
    result.consumed = reader.consumed();
    return result;
}

std::string WriteSavedState(const PublishedProperties& control)
{
    // The object name is always written empty; the Name entry is skipped below.
    ComponentStreamWriter writer(kClassName, "");
    for (const PublishedProperty& p : kProperties) {
        if (p.store == S::Never)
            continue;
        PropertyValue v = control.get(p.id);
        bool always = p.store == S::Always;
        switch (p.kind) {
        case K::Integer: {
            std::int32_t n = valueOf<std::int32_t>(p, v);
            // Always entries such as Left are written even when they equal 0.
            if (always || n != p.defaultValue)
                writer.integer(p.name, n);
            break;
        }
        case K::Boolean: {
            bool b = valueOf<bool>(p, v);
            if (always || b != (p.defaultValue != 0))
                writer.boolean(p.name, b);
            break;
        }
        case K::Text: {
            const std::string& t = valueOf<std::string>(p, v);
            // A text counts as default when empty, so an UnlessDefault text is written only when
            // it has bytes.
            if (always || !t.empty())
                writer.text(p.name, t);
            break;
        }
        case K::Enumeration: {
            std::int32_t n = valueOf<std::int32_t>(p, v);
            // The range is checked before the default comparison, so a value outside the type
            // raises even for a property that would not be written.
            if (!p.enumeration->contains(n))
                throw std::invalid_argument(std::to_string(n) + " is not a value of " +
                                            std::string(p.enumeration->name) + " (property " + std::string(p.name) +
                                            ")");
            if (always || n != p.defaultValue)
                writer.identifier(p.name, p.enumeration->nameOf(n));
            break;
        }
        }
    }
    // finish appends the end markers of the property list and the child list.
    return writer.finish();
}

}  // namespace control
