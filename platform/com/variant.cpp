/*
 * Implements the conversions of Variant. VariantReader::read turns any variant, by value or by
 * reference, into a VariantValue of one of six kinds, and every toX method converts from that.
 * changeType wraps a toX result in a new by-value Variant, and store converts a value straight
 * into the variable a by-reference variant points to. Types outside the supported set read as
 * Empty.
 */
#include "com/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "com/dispatch.h"

namespace com {

// A variant's value, read through its reference when it has one.
struct VariantValue {
    // A Boolean keeps -1 or 0 in i, so integer conversions see True as -1.
    enum Kind { Empty, Integer, Real, Text, Boolean, Object } kind = Empty;
    std::int64_t i = 0;
    double r = 0;
    std::u16string s;
    IDispatch* d = nullptr;
};
using Plain = VariantValue;

// Declared a friend of Variant, so it can read the private fields.
struct VariantReader {
    static Plain read(const Variant& v);
};

namespace {

bool parseNumber(std::u16string_view text, double* out)
{
    std::string ascii;
    for (char16_t c : text) {
        // Any non-ASCII character makes the text a non-number, which also excludes full-width
        // digits.
        if (c > 0x7F)
            return false;
        ascii += static_cast<char>(c);
    }
    // Only spaces and tabs are trimmed; empty or all-blank text is not a number.
    std::size_t b = ascii.find_first_not_of(" \t");
    std::size_t e = ascii.find_last_not_of(" \t");
    if (b == std::string::npos)
        return false;
    ascii = ascii.substr(b, e - b + 1);
    // from_chars does not accept a leading '+', so it is removed: " +2.5 " becomes "2.5".
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // The whole text must be consumed and the result finite: "1e999" fails with a range error, and
    // "inf" or "nan" parse but are refused.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

std::u16string numberText(double v)
{
    char buffer[64];
    // to_chars writes the shortest text that reads back to the same value, e.g. "0.1" or "1e+20";
    // 64 bytes is always enough.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;
    return FromUtf8(std::string_view(buffer, static_cast<std::size_t>(ptr - buffer)));
}

HRESULT toInteger(const Plain& p, std::int64_t low, std::int64_t high, std::int64_t* out)
{
    double real = 0;
    switch (p.kind) {
    case Plain::Empty:
        *out = 0;
        return S_OK;
    case Plain::Integer:
    case Plain::Boolean:
        // For example, True (-1) fits INT16 and gives -1, and 40000 gives DISP_E_OVERFLOW for
        // INT16.
        if (p.i < low || p.i > high)
            return DISP_E_OVERFLOW;
        *out = p.i;
        return S_OK;
    case Plain::Real:
        real = p.r;
        break;
    case Plain::Text:
        if (!parseNumber(p.s, &real))
            return DISP_E_TYPEMISMATCH;
        break;
    case Plain::Object:
        return DISP_E_TYPEMISMATCH;
    }
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    double rounded = std::nearbyint(real);  // halves to even
    // Written as a negated range test so that NaN also fails and reports overflow.
    if (!(rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high)))
        return DISP_E_OVERFLOW;
    *out = static_cast<std::int64_t>(rounded);
    return S_OK;
}

}  // namespace

Plain VariantReader::read(const Variant& v)
{
    std::uint16_t vt = v.vt_;
    std::int64_t i = v.i_;
    double r = v.r_;
    const std::u16string& s = v.s_;
    IDispatch* d = v.d_.get();
    void* ref = v.ref_;
    Plain p;
    bool byRef = (vt & VT_BYREF) != 0;
    // The by-reference flag is stripped; the pointer is dereferenced as the base type that the
    // matching Ref overload stored.
    switch (vt & ~VT_BYREF) {
    case VT_EMPTY:
        break;
    case VT_I2:
        p.kind = Plain::Integer;
        p.i = byRef ? *static_cast<std::int16_t*>(ref) : i;
        break;
    case VT_I4:
        p.kind = Plain::Integer;
        p.i = byRef ? *static_cast<std::int32_t*>(ref) : i;
        break;
    case VT_UI4:
        p.kind = Plain::Integer;
        p.i = byRef ? *static_cast<std::uint32_t*>(ref) : i;
        break;
    case VT_BOOL:
        p.kind = Plain::Boolean;
        // Any nonzero value is normalized to -1.
        p.i = (byRef ? *static_cast<VariantBool*>(ref) : i) != 0 ? -1 : 0;
        break;
    case VT_R8:
        p.kind = Plain::Real;
        p.r = byRef ? *static_cast<double*>(ref) : r;
        break;
    case VT_BSTR:
        p.kind = Plain::Text;
        p.s = byRef ? *static_cast<std::u16string*>(ref) : s;
        break;
    case VT_DISPATCH:
        p.kind = Plain::Object;
        p.d = d;
        break;
    // Unsupported types fall through and read as Empty.
    default:
        break;
    }
    return p;
}


Variant Variant::Bool(bool v)
{
    Variant out;
    out.vt_ = VT_BOOL;
    out.i_ = v ? VARIANT_TRUE : VARIANT_FALSE;
    return out;
}

Variant Variant::Dispatch(IDispatch* object)
{
    Variant out;
    out.vt_ = VT_DISPATCH;
    out.d_ = Ptr<IDispatch>(object);
    return out;
}

HRESULT Variant::toI2(std::int16_t* out) const
{
    std::int64_t v = 0;
    HRESULT hr = toInteger(VariantReader::read(*this), INT16_MIN, INT16_MAX, &v);
    if (Succeeded(hr))
        *out = static_cast<std::int16_t>(v);
    return hr;
}

HRESULT Variant::toI4(std::int32_t* out) const
{
    std::int64_t v = 0;
    HRESULT hr = toInteger(VariantReader::read(*this), INT32_MIN, INT32_MAX, &v);
    if (Succeeded(hr))
        *out = static_cast<std::int32_t>(v);
    return hr;
}

HRESULT Variant::toUI4(std::uint32_t* out) const
{
    Plain p = VariantReader::read(*this);
    if (p.kind == Plain::Boolean) {
        *out = p.i ? 0xFFFFFFFFu : 0;  // True reads as all bits set, as Windows converts it
        return S_OK;
    }
    std::int64_t v = 0;
    // For example, -0.4 rounds to 0 and is accepted, while -1 overflows.
    HRESULT hr = toInteger(p, 0, UINT32_MAX, &v);
    if (Succeeded(hr))
        *out = static_cast<std::uint32_t>(v);
    return hr;
}

HRESULT Variant::toR8(double* out) const
{
    Plain p = VariantReader::read(*this);
    switch (p.kind) {
    case Plain::Empty:
        *out = 0;
        return S_OK;
    case Plain::Integer:
    case Plain::Boolean:
        *out = static_cast<double>(p.i);
        return S_OK;
    case Plain::Real:
        *out = p.r;
        return S_OK;
    case Plain::Text:
        return parseNumber(p.s, out) ? S_OK : DISP_E_TYPEMISMATCH;
    case Plain::Object:
        break;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT Variant::toBool(bool* out) const
{
    Plain p = VariantReader::read(*this);
    switch (p.kind) {
    case Plain::Empty:
        *out = false;
        return S_OK;
    case Plain::Integer:
    case Plain::Boolean:
        *out = p.i != 0;
        return S_OK;
    case Plain::Real:
        *out = p.r != 0;
        return S_OK;
    case Plain::Text: {
        // "True" and "False" are matched without regard to case first; otherwise numeric text
        // decides, so "2" is true and "abc" is a type mismatch.
        if (EqualsIgnoringCase(p.s, u"True")) {
            *out = true;
            return S_OK;
        }
        if (EqualsIgnoringCase(p.s, u"False")) {
            *out = false;
            return S_OK;
        }
        double v = 0;
        if (!parseNumber(p.s, &v))
            return DISP_E_TYPEMISMATCH;
        *out = v != 0;
        return S_OK;
    }
    case Plain::Object:
        break;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT Variant::toString(std::u16string* out) const
{
    Plain p = VariantReader::read(*this);
    switch (p.kind) {
    case Plain::Empty:
        out->clear();
        return S_OK;
    case Plain::Integer:
        *out = FromUtf8(std::to_string(p.i));
        return S_OK;
    case Plain::Boolean:
        *out = p.i ? u"True" : u"False";
        return S_OK;
    case Plain::Real:
        *out = numberText(p.r);
        return S_OK;
    case Plain::Text:
        *out = p.s;
        return S_OK;
    case Plain::Object:
        break;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT Variant::toDispatch(Ptr<IDispatch>* out) const
{
    Plain p = VariantReader::read(*this);
    if (p.kind != Plain::Object)
        return DISP_E_TYPEMISMATCH;
    *out = Ptr<IDispatch>(p.d);
    return S_OK;
}

HRESULT Variant::changeType(VarType type, Variant* out) const
{
    // A target type with no case keeps DISP_E_BADVARTYPE; on any failure out is left unchanged.
    HRESULT hr = DISP_E_BADVARTYPE;
    switch (type) {
    case VT_EMPTY:
        *out = Variant();
        return S_OK;
    case VT_I2: {
        std::int16_t v = 0;
        if (Succeeded(hr = toI2(&v)))
            *out = Variant(v);
        break;
    }
    case VT_I4: {
        std::int32_t v = 0;
        if (Succeeded(hr = toI4(&v)))
            *out = Variant(v);
        break;
    }
    case VT_UI4: {
        std::uint32_t v = 0;
        if (Succeeded(hr = toUI4(&v)))
            *out = Variant(v);
        break;
    }
    case VT_R8: {
        double v = 0;
        if (Succeeded(hr = toR8(&v)))
            *out = Variant(v);
        break;
    }
    case VT_BOOL: {
        bool v = false;
        if (Succeeded(hr = toBool(&v)))
            *out = Bool(v);
        break;
    }
    case VT_BSTR: {
        std::u16string v;
        if (Succeeded(hr = toString(&v)))
            *out = Variant(std::move(v));
        break;
    }
    case VT_DISPATCH: {
        Ptr<IDispatch> v;
        if (Succeeded(hr = toDispatch(&v)))
            *out = Dispatch(v.get());
        break;
    }
    default:
        break;
    }
    return hr;
}

HRESULT Variant::store(const Variant& value) const
{
    // Only a by-reference variant with a non-null pointer has a variable to write.
    if (!isByRef() || !ref_)
        return DISP_E_TYPEMISMATCH;
    switch (baseType()) {
    case VT_I2:
        // Each toX writes only on success, so a failed conversion leaves the caller's variable as
        // it was.
        return value.toI2(static_cast<std::int16_t*>(ref_));
    case VT_I4:
        return value.toI4(static_cast<std::int32_t*>(ref_));
    case VT_UI4:
        return value.toUI4(static_cast<std::uint32_t*>(ref_));
    case VT_R8:
        return value.toR8(static_cast<double*>(ref_));
    case VT_BSTR:
        return value.toString(static_cast<std::u16string*>(ref_));
    case VT_BOOL: {
        // The value is converted to bool first and then stored in automation form, as -1 or 0.
        bool b = false;
        HRESULT hr = value.toBool(&b);
        if (Succeeded(hr))
            *static_cast<VariantBool*>(ref_) = b ? VARIANT_TRUE : VARIANT_FALSE;
        return hr;
    }
    default:
        // A VT_DISPATCH reference, among others, has no store and gets DISP_E_BADVARTYPE.
        return DISP_E_BADVARTYPE;
    }
}

}  // namespace com
