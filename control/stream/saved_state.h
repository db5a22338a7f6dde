#pragma once
// The saved state of a control: what a host keeps for each control on one
// of its forms. It is the component stream (component_stream.h) of class
// "TPlotvane" with an empty object name, holding the control's published
// properties whose values differ from their declared defaults, in a fixed
// order; Left, Top, Width, Height and AcadType are always written.
//
// The control is reached through PublishedProperties: a getter and a setter
// per property, chosen by PlotvaneProperty. Reading assigns property by
// property through the setters (so their side effects happen), in the
// stream's order, and calls loaded() once the whole stream has been read.
// A stream with a bad signature, a property the control does not publish,
// an enumeration identifier that is not one of its type's names, a value of
// the wrong type, or that ends too soon, stops at that entry with an error:
// the properties set before it keep their new values and loaded() is not
// called.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "control/enumerations.h"

namespace control {

enum class PlotvaneProperty : std::uint8_t {
    Name,  // the object name; carried by the stream's header
    Tag,
    Left,
    Top,
    Width,
    Height,
    Cursor,
    Hint,
    HelpContext,
    AttOutType,
    AttTempFile,
    AttOutFile,
    DxfBinary,
    DxfVersion,
    DxfFile,
    Enabled,
    Interval,
    InterMode,
    AcadLocked,
    AcadType,
    LoadAcadType,
    CmdSearch,
    CmdIdle,
    ShellState,
    ShellCmdLine,
    ScriptFile,
    WaitMessage,
    SelAddCmd,
    MDILock,
    ProIndex,
    Visible,
};

enum class PropertyKind : std::uint8_t { Integer, Boolean, Text, Enumeration };

// When a property is written.
enum class PropertyStore : std::uint8_t {
    Never,          // the name, which the header carries
    Always,         // no declared default
    UnlessDefault,  // a text: unless empty
};

struct PublishedProperty {
    PlotvaneProperty id;
    std::string_view name;
    PropertyKind kind;
    PropertyStore store;
    // The declared default of an integer, a Boolean (0 or 1) or an
    // enumeration; a text's is empty.
    std::int32_t defaultValue = 0;
    const Enumeration* enumeration = nullptr;
};

// Every published property, the name first and then in the order they are
// written.
std::span<const PublishedProperty> PlotvanePublishedProperties();
// The property of a name, its letter case ignored (as the component
// framework finds properties); null for a name the control does not publish.
const PublishedProperty* FindPublishedProperty(std::string_view name);

// A property's value: integers and enumerations as int32, Booleans, texts as
// the control's bytes (code page 932).
using PropertyValue = std::variant<std::int32_t, bool, std::string>;

// A property's declared default as a value of its kind: an integer or an
// enumeration's value, a Boolean, or an empty text.
PropertyValue DefaultValue(const PublishedProperty& property);

// What the saved state reads from and writes to: the control's properties.
class PublishedProperties {
public:
    // The current value, of the property's kind.
    virtual PropertyValue get(PlotvaneProperty property) const = 0;
    // Assigns through the property's setter, with its side effects. The
    // value is of the property's kind. A setter may raise; reading then
    // stops with that error.
    virtual void set(PlotvaneProperty property, const PropertyValue& value) = 0;
    // The control's own step after its state has been read.
    virtual void loaded() = 0;

protected:
    ~PublishedProperties() = default;
};

struct SavedStateRead {
    bool ok = false;
    std::string error;       // why reading stopped, when not ok
    std::size_t consumed = 0;  // the bytes of the state (trailing bytes are the host's)
};

// Reads a saved state into the control (see above). Errors the setters or
// loaded() raise pass through.
SavedStateRead ReadSavedState(std::string_view bytes, PublishedProperties& control);

// The control's state. Raises std::invalid_argument when a getter answers a
// value of the wrong kind or an enumeration value outside its type, and
// std::length_error for an identifier too long for the stream.
std::string WriteSavedState(const PublishedProperties& control);

}  // namespace control
