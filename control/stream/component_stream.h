#pragma once
// The component framework's binary stream of one component, as a host keeps
// it inside its form data: the signature "TPF0", the class name and the
// object name, the properties (each a name and a typed value), the end of
// the property list and the end of the (empty) list of child components.
// Names are short strings (one length byte, then the bytes); integers are
// little-endian.
//
// The reader takes bytes from outside: every length is checked against the
// bytes that remain, and a short or malformed stream is a read error with a
// message, never a read past the end.

#include <cstdint>
#include <string>
#include <string_view>

namespace control {

// The value types the stream of a control uses.
enum class StreamValueType : std::uint8_t {
    Null = 0,  // the end of a list
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    String = 6,  // a text of up to 255 bytes
    Ident = 7,   // an enumeration's identifier
    False = 8,
    True = 9,
    LString = 12,  // a text with a 32-bit length
};

inline constexpr std::string_view kStreamSignature = "TPF0";

// Builds the stream of one component without children.
class ComponentStreamWriter {
public:
    ComponentStreamWriter(std::string_view className, std::string_view objectName);

    // An integer in the smallest form that holds it.
    void integer(std::string_view property, std::int32_t value);
    void identifier(std::string_view property, std::string_view identifier);
    void boolean(std::string_view property, bool value);
    // A text of more than 255 bytes goes with a 32-bit length.
    void text(std::string_view property, std::string_view value);

    // The stream, closed by the ends of the property and child lists.
    std::string finish();

private:
    // Names and identifiers are short strings; a longer one is refused
    // (std::length_error) rather than cut.
    void shortString(std::string_view text);
    std::string bytes_;
};

// A value read from the stream. Integers of any width come as `integer`;
// String, LString and Ident carry their bytes in `text`.
struct StreamValue {
    StreamValueType type = StreamValueType::Null;
    std::int32_t integer = 0;
    std::string text;
};

// Reads one component from the front of the bytes. Each step returns false
// when it cannot go on: at a read error (failed() then tells, and error()
// says what and where) and, for nextProperty, at the end of the property
// list. Once failed, every step returns false.
class ComponentStreamReader {
public:
    explicit ComponentStreamReader(std::string_view bytes) : bytes_(bytes) {}

    // The signature, the class name and the object name.
    bool readHeader(std::string* className, std::string* objectName);
    // The name of the next property; false at the end of the property list
    // (its end marker is then consumed).
    bool nextProperty(std::string* name);
    // The value of the property just named.
    bool readValue(StreamValue* value);
    // The end of the list of child components: a component here is a read
    // error, the control has none.
    bool readChildrenEnd();

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Bytes read so far.
    std::size_t consumed() const { return pos_; }

private:
    bool take(std::size_t count, std::string_view what, std::string_view* out);
    bool byte(std::string_view what, std::uint8_t* out);
    bool shortString(std::string_view what, std::string* out);
    bool fail(std::string message);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace control
