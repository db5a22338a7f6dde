/*
 * Encodes one component as a byte stream and decodes it back. The stream holds a signature and the
 * class and object names, then named, typed property values ended by a zero byte, then a zero byte
 * that ends the child list. The writer appends each part to bytes_ in call order, and finish adds
 * both end bytes. The reader advances pos_ only through take; error_ keeps the first failure's
 * message, and every later read fails at once. A reader calls readHeader, then nextProperty and
 * readValue in turn until nextProperty returns false, checks failed() to tell that end from an
 * error, then calls readChildrenEnd.
 */
#include "control/stream/component_stream.h"

#include <stdexcept>

namespace control {

namespace {

// Example: 0x1234 with width 2 gives bytes 34 12; bits above the width are dropped.
void appendLittleEndian(std::string& bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// Reads from the last byte back, so bytes 34 12 give 0x1234; at most 4 bytes fit.
std::uint32_t littleEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

}  // namespace

ComponentStreamWriter::ComponentStreamWriter(std::string_view className, std::string_view objectName)
{
    bytes_ = kStreamSignature;
    shortString(className);
    shortString(objectName);
}

void ComponentStreamWriter::shortString(std::string_view text)
{
    // The length goes into one byte, so 255 is the most it holds; the message quotes only the
    // first 40 bytes.
    if (text.size() > 255)
        throw std::length_error("a name of more than 255 bytes cannot be written: " + std::string(text.substr(0, 40)));
    bytes_ += static_cast<char>(text.size());
    bytes_ += text;
}

void ComponentStreamWriter::integer(std::string_view property, std::int32_t value)
{
    shortString(property);
    auto u = static_cast<std::uint32_t>(value);
    // Uses the narrowest type that holds the value: 100 takes one byte, 200 two (C8 00) and 70000
    // four, and the reader sign-extends each back.
    if (value >= -128 && value <= 127) {
        bytes_ += static_cast<char>(StreamValueType::Int8);
        appendLittleEndian(bytes_, u, 1);
    } else if (value >= -32768 && value <= 32767) {
        bytes_ += static_cast<char>(StreamValueType::Int16);
        appendLittleEndian(bytes_, u, 2);
    } else {
        bytes_ += static_cast<char>(StreamValueType::Int32);
        appendLittleEndian(bytes_, u, 4);
    }
}

void ComponentStreamWriter::identifier(std::string_view property, std::string_view identifier)
{
    shortString(property);
    bytes_ += static_cast<char>(StreamValueType::Ident);
    shortString(identifier);
}

void ComponentStreamWriter::boolean(std::string_view property, bool value)
{
    shortString(property);
    bytes_ += static_cast<char>(value ? StreamValueType::True : StreamValueType::False);
}

void ComponentStreamWriter::text(std::string_view property, std::string_view value)
{
    shortString(property);
    // Up to 255 bytes use the one-byte length, and longer texts a 4-byte length, capped at what a
    // signed 32-bit length holds because the reader rejects negative lengths.
    if (value.size() <= 255) {
        bytes_ += static_cast<char>(StreamValueType::String);
        shortString(value);
    } else {
        if (value.size() > 0x7FFFFFFFu)
            throw std::length_error("a text too long for the stream");
        bytes_ += static_cast<char>(StreamValueType::LString);
        appendLittleEndian(bytes_, static_cast<std::uint32_t>(value.size()), 4);
        bytes_ += value;
    }
}

std::string ComponentStreamWriter::finish()
{
    bytes_ += '\0';  // the end of the properties
    bytes_ += '\0';  // the end of the child components
    // bytes_ is moved out, so finish is the last call on a writer.
    return std::move(bytes_);
}

bool ComponentStreamReader::fail(std::string message)
{
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

bool ComponentStreamReader::take(std::size_t count, std::string_view what, std::string_view* out)
{
    if (failed())
        return false;
    // Compared with what is left, so pos_ plus count cannot overflow and pos_ never passes the
    // end.
    if (count > bytes_.size() - pos_)
        return fail("the stream ends inside " + std::string(what) + " at byte " + std::to_string(pos_) + " (" +
                    std::to_string(count) + " bytes needed, " + std::to_string(bytes_.size() - pos_) + " left)");
    *out = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
}

bool ComponentStreamReader::byte(std::string_view what, std::uint8_t* out)
{
    std::string_view b;
    if (!take(1, what, &b))
        return false;
    *out = static_cast<std::uint8_t>(b[0]);
    return true;
}

bool ComponentStreamReader::shortString(std::string_view what, std::string* out)
{
    std::uint8_t length = 0;
    std::string_view text;
    if (!byte(what, &length) || !take(length, what, &text))
        return false;
    out->assign(text);
    return true;
}

bool ComponentStreamReader::readHeader(std::string* className, std::string* objectName)
{
    std::string_view signature;
    if (!take(kStreamSignature.size(), "the signature", &signature))
        return false;
    if (signature != kStreamSignature)
        return fail("the stream is not a component stream: it does not begin with \"TPF0\"");
    return shortString("the class name", className) && shortString("the object name", objectName);
}

bool ComponentStreamReader::nextProperty(std::string* name)
{
    std::uint8_t length = 0;
    if (!byte("the property list", &length))
        return false;
    // Only failed() tells this end of the list apart from a failure.
    if (length == 0)
        return false;  // the end of the property list
    std::string_view text;
    if (!take(length, "a property name", &text))
        return false;
    name->assign(text);
    return true;
}

bool ComponentStreamReader::readValue(StreamValue* value)
{
    std::uint8_t type = 0;
    if (!byte("a property value", &type))
        return false;
    std::string_view raw;
    *value = StreamValue{};
    value->type = static_cast<StreamValueType>(type);
    switch (value->type) {
    case StreamValueType::Int8:
        if (!take(1, "an integer", &raw))
            return false;
        // The casts sign-extend: byte FF gives -1, and 00 80 as Int16 gives -32768.
        value->integer = static_cast<std::int8_t>(littleEndian(raw));
        return true;
    case StreamValueType::Int16:
        if (!take(2, "an integer", &raw))
            return false;
        value->integer = static_cast<std::int16_t>(littleEndian(raw));
        return true;
    case StreamValueType::Int32:
        if (!take(4, "an integer", &raw))
            return false;
        value->integer = static_cast<std::int32_t>(littleEndian(raw));
        return true;
    case StreamValueType::String:
        return shortString("a text", &value->text);
    case StreamValueType::Ident:
        return shortString("an identifier", &value->text);
    case StreamValueType::False:
    case StreamValueType::True:
        return true;
    case StreamValueType::LString: {
        if (!take(4, "the length of a text", &raw))
            return false;
        // A length of 0x80000000 or more turns negative here and fails.
        auto length = static_cast<std::int32_t>(littleEndian(raw));
        if (length < 0)
            return fail("a text of negative length at byte " + std::to_string(pos_ - 4));
        if (!take(static_cast<std::size_t>(length), "a text", &raw))
            return false;
        value->text.assign(raw);
        return true;
    }
    // A Null value is not accepted as a property and fails as an unknown type.
    case StreamValueType::Null:
        break;
    }
    return fail("unknown value type " + std::to_string(type) + " at byte " + std::to_string(pos_ - 1));
}

bool ComponentStreamReader::readChildrenEnd()
{
    std::uint8_t marker = 0;
    if (!byte("the list of child components", &marker))
        return false;
    // pos_ - 1 points back at the marker just read, so the message names its own offset.
    if (marker != 0)
        return fail("the stream holds a child component at byte " + std::to_string(pos_ - 1) +
                    "; the control has none");
    return true;
}

}  // namespace control
