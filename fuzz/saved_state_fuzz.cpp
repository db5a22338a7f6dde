// The saved state a host keeps for the control inside its own form data:
// any bytes are read without a read past their end, reading never claims
// more bytes than it was given, and a state that reads well is written
// back to a state that reads again to the same values.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "control/stream/saved_state.h"

namespace {

using control::PlotvaneProperty;
using control::PropertyValue;

// Properties as the control holds them after construction; setters store.
class Properties : public control::PublishedProperties {
public:
    Properties()
    {
        for (const control::PublishedProperty& p : control::PlotvanePublishedProperties())
            values[p.id] = control::DefaultValue(p);
    }
    PropertyValue get(PlotvaneProperty p) const override { return values.at(p); }
    void set(PlotvaneProperty p, const PropertyValue& v) override
    {
        if (v.index() != values.at(p).index())
            std::abort();  // a value of another kind than the property's
        values[p] = v;
    }
    void loaded() override { ++loadedCount; }

    std::map<PlotvaneProperty, PropertyValue> values;
    int loadedCount = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Properties first;
    control::SavedStateRead read = control::ReadSavedState(bytes, first);
    if (read.consumed > size || read.ok != (first.loadedCount == 1) || (!read.ok && read.error.empty()))
        std::abort();
    if (!read.ok)
        return 0;
    std::string again = control::WriteSavedState(first);
    Properties second;
    if (!control::ReadSavedState(again, second).ok)
        std::abort();
    for (const auto& [p, v] : first.values)
        if (p != PlotvaneProperty::Name && second.values.at(p) != v)
            std::abort();
    return 0;
}
