/*
 * Implements IStream over bytes held in memory. MemoryStream keeps a std::string and a position:
 * reads copy from the position, writes overwrite and then extend, and seeks move the position
 * anywhere from 0 up to 2^31, even past the end. ReadAll rewinds a stream and reads it in
 * 4096-byte chunks.
 */
#include "com/stream.h"

#include <algorithm>
#include <cstring>

namespace com {

const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistStreamInit = {0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

const IID& IStream::Iid() { return IID_IStream; }
const IID& IPersistStreamInit::Iid() { return IID_IPersistStreamInit; }
IStream::~IStream() = default;
IPersistStreamInit::~IPersistStreamInit() = default;

namespace {

class MemoryStream final : public Object<MemoryStream, IStream> {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) override
    {
        if (!data && size)
            return E_POINTER;
        // A position past the end (reachable by Seek) reads nothing. For example, with 10 bytes,
        // position 8 and size 5, n is 2 and S_FALSE is returned.
        std::size_t n = pos_ < bytes_.size() ? std::min<std::size_t>(size, bytes_.size() - pos_) : 0;
        if (n)
            std::memcpy(data, bytes_.data() + pos_, n);
        pos_ += n;
        if (read)
            *read = static_cast<std::uint32_t>(n);
        return n == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) override
    {
        if (!data && size)
            return E_POINTER;
        // Writing past the end first fills the gap with zeros: with 4 bytes at position 6, two
        // zero bytes are added.
        if (pos_ > bytes_.size())
            bytes_.resize(pos_, '\0');
        // The overlapping bytes are replaced and the rest appended: with 10 bytes, position 8 and
        // 5 written, 2 are replaced and the string grows to 13.
        std::size_t overlap = std::min<std::size_t>(size, bytes_.size() - pos_);
        bytes_.replace(pos_, overlap, static_cast<const char*>(data), size);
        pos_ += size;
        if (written)
            *written = size;
        return S_OK;
    }

    HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) override
    {
        std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                            : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(pos_)
                            : origin == STREAM_SEEK_END ? static_cast<std::int64_t>(bytes_.size())
                                                        : -1;
        if (base < 0)
            return STG_E_INVALIDFUNCTION;
        // A memory stream stays below 2 GiB.
        constexpr std::int64_t limit = std::int64_t{1} << 31;
        // The limits are checked before adding, so base + move cannot overflow. For example, with
        // 10 bytes, moving -11 from the end is refused.
        if ((move < 0 && base + move < 0) || (move > 0 && move > limit - base))
            return STG_E_INVALIDFUNCTION;
        pos_ = static_cast<std::size_t>(base + move);
        if (position)
            *position = pos_;
        return S_OK;
    }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

Ptr<IStream> CreateMemoryStream(std::string bytes)
{
    return Ptr<IStream>::adopt(new MemoryStream(std::move(bytes)));
}

std::string ReadAll(IStream* stream)
{
    std::string out;
    if (!stream || Failed(stream->Seek(0, STREAM_SEEK_SET, nullptr)))
        return out;
    char buffer[4096];
    std::uint32_t n = 0;
    do {
        n = 0;
        if (Failed(stream->Read(buffer, sizeof buffer, &n)))
            break;
        out.append(buffer, n);
    } while (n == sizeof buffer);
    return out;
}

}  // namespace com
