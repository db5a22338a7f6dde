// The zip file of a package: read within the limits, the parts the program
// does not read kept compressed, and written back with those parts copied
// through as they were.

#include <zip.h>

#include <set>

#include "workbook/package.h"

namespace wb::detail {

// The file's bytes and the zip archive over them.
struct SourceArchive {
    // Holds the whole file; the archive reads straight from this buffer, so the bytes must stay
    // alive as long as `archive` is open.
    std::string bytes;
    zip_t* archive = nullptr;
    // Discards the archive without writing anything, which also releases the buffer source it was
    // opened on.
    ~SourceArchive()
    {
        if (archive)
            zip_discard(archive);
    }
};

Package::Package() = default;
Package::~Package() = default;

namespace {

// Whole megabytes, rounded down by the shift: 3,145,728 bytes gives "3 MB", and 1,048,575 gives "0
// MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Owns an archive being written and the buffer it is written into.
class ZipWriter {
public:
    // Builds an empty, growable in-memory buffer and opens a new archive that will be written into
    // it.
    ZipWriter()
    {
        zip_error_init(&error_);
        buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
        if (!buffer_)
            throw FileError(std::string("圧縮の準備ができません: ") + zip_error_strerror(&error_));
        // Takes an extra reference on the buffer, so closing the archive in finish() does not free
        // it and the written bytes can still be read back.
        zip_source_keep(buffer_);
        archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error_);
        if (!archive_) {
            std::string message = zip_error_strerror(&error_);
            zip_source_free(buffer_);
            throw FileError("圧縮の準備ができません: " + message);
        }
    }
    // Discards the archive only when finish() has not closed it, then drops the reference taken in
    // the constructor.
    ~ZipWriter()
    {
        if (archive_)
            zip_discard(archive_);
        zip_source_free(buffer_);
        zip_error_fini(&error_);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // On success the archive takes `part`; when adding fails, `part` is freed here. A null `part`
    // means making the source failed. With ZIP_FL_OVERWRITE, a second add under the same name
    // replaces the first.
    void add(const std::string& name, zip_source_t* part, bool compress)
    {
        if (!part)
            fail();
        zip_int64_t index = zip_file_add(archive_, name.c_str(), part, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(part);
            fail();
        }
        // The fastest deflate level: the parts are small and saving is waited for.
        if (compress)
            zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    zip_t* archive() { return archive_; }

    // Call it once: zip_close writes every added part and the central directory into the buffer,
    // and the whole buffer is then copied out as the file's bytes.
    std::string finish()
    {
        if (zip_close(archive_) < 0)
            fail();
        // A successful zip_close has freed the archive, so the handle is cleared to keep the
        // destructor from discarding it a second time.
        archive_ = nullptr;
        zip_stat_t stat;
        if (zip_source_open(buffer_) < 0 || zip_source_stat(buffer_, &stat) < 0)
            throw FileError("ブックを組み立てられません。");
        std::string out(stat.size, '\0');
        zip_int64_t read = zip_source_read(buffer_, out.data(), stat.size);
        zip_source_close(buffer_);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
            throw FileError("ブックを組み立てられません。");
        return out;
    }

private:
    // Uses the archive's last error as the message.
    [[noreturn]] void fail() { throw FileError(std::string("ブックを組み立てられません: ") + zip_strerror(archive_)); }

    zip_error_t error_;
    zip_source_t* buffer_ = nullptr;
    zip_t* archive_ = nullptr;
};

}  // namespace

// A path that exists but is not a regular file gets its own message; any other failure to open
// reports the path.
fileio::InputFile OpenWorkbookFile(const std::filesystem::path& path)
{
    fileio::ReadProblem why;
    fileio::InputFile file = fileio::OpenForReading(path, &why);
    if (why.kind == fileio::ReadProblem::Kind::NotRegular)
        throw FileError(fileio::NotRegularFileMessage(path, why.fileType));
    if (!file)
        throw FileError("ファイルを開けません: " + path.string());
    return file;
}

// Reads the whole file up to MaxFileBytes, opens it read-only and records each part by name, as
// its entry index, in `raw` and `order`. The archive passes to the package only at the end; on a
// throw it is discarded with `source`, but `raw` and `order` may already hold some entries.
void OpenSource(Package& package, const std::filesystem::path& path, const fileio::InputFile& file)
{
    auto source = std::make_unique<SourceArchive>();
    fileio::ReadProblem why;
    if (!file.readAll(MaxFileBytes, &source->bytes, &why)) {
        if (why.kind == fileio::ReadProblem::Kind::TooLarge)
            throw FileError("ブックが大きすぎます: " + path.string() + "（" + megabytes(MaxFileBytes) + " まで）");
        throw FileError("ファイルを読めません: " + path.string());
    }
    zip_error_t error;
    zip_error_init(&error);
    // Freeing the source does not free these bytes, because the last argument is 0; they stay
    // owned by `source`.
    zip_source_t* buffer = zip_source_buffer_create(source->bytes.data(), source->bytes.size(), 0, &error);
    if (buffer)
        source->archive = zip_open_from_source(buffer, ZIP_RDONLY, &error);
    if (!source->archive) {
        std::string message = zip_error_strerror(&error);
        // No archive took the buffer, so it is freed here.
        if (buffer)
            zip_source_free(buffer);
        zip_error_fini(&error);
        throw FileError("ブックを開けません: " + path.string() + "（" + message + "）");
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(source->archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > MaxParts)
        throw FileError("ブックの部品が多すぎます: " + path.string() + "（" + std::to_string(MaxParts) + " 個まで）");
    // Parts that share their bytes would be copied out again and again on
    // saving: the compressed parts together must fit in the file.
    std::uint64_t compressed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(source->archive, static_cast<zip_uint64_t>(i), 0, &stat) < 0 || !stat.name)
            throw FileError("ブックを読めません: " + path.string() + "（" + zip_strerror(source->archive) + "）");
        if (stat.valid & ZIP_STAT_COMP_SIZE)
            compressed += stat.comp_size;
        // Checked as the sum grows. For a 1000-byte file whose first two entries each declare 800
        // compressed bytes, the total reaches 1600 at the second entry and the file is refused.
        if (compressed > source->bytes.size())
            throw FileError("ブックの部品が互いに重なっています: " + path.string());
        std::string part = stat.name;
        if (part.empty() || part.back() == '/')
            continue;  // folders are not parts
        // A repeated name is refused, so each name maps to exactly one entry index.
        if (!package.raw.emplace(part, static_cast<std::uint64_t>(i)).second)
            throw FileError("ブックに同じ名前の部品 " + part + " が二つあります。");
        package.order.push_back(std::move(part));
    }
    package.source = std::move(source);
}

bool HasPart(const Package& package, const std::string& name)
{
    return package.bytes.count(name) > 0 || package.raw.count(name) > 0;
}

// Bytes held in `bytes` win over the archive. Otherwise the entry is inflated, and its size counts
// toward `inflated` from then on, even if reading it fails afterwards.
std::string ReadPart(Package& package, const std::string& name)
{
    if (auto held = package.bytes.find(name); held != package.bytes.end())
        return held->second;
    auto entry = package.raw.find(name);
    if (entry == package.raw.end())
        throw FileError("ブックに " + name + " がありません。");
    zip_t* archive = package.source->archive;
    zip_stat_t stat;
    if (zip_stat_index(archive, entry->second, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw FileError("ブックの中身 " + name + " を読めません: " + zip_strerror(archive));
    // Refused on the sizes the file declares, before anything is inflated.
    if (stat.size > MaxPartBytes)
        throw FileError("ブックの中身 " + name + " が大きすぎます（展開すると " + std::to_string(stat.size) +
                        " バイト、" + megabytes(MaxPartBytes) + " まで）。");
    if (package.inflated + stat.size > MaxReadBytes)
        throw FileError("ブックの中身が大きすぎます（展開すると " + megabytes(MaxReadBytes) + " を超えます）。");
    package.inflated += stat.size;
    zip_file_t* file = zip_fopen_index(archive, entry->second, 0);
    if (!file)
        throw FileError("ブックの中身 " + name + " を読めません: " + zip_strerror(archive));
    std::string bytes(stat.size, '\0');
    zip_uint64_t done = 0;
    zip_int64_t n = 0;
    // Stops at end of data (n == 0), on an error (n < 0), or once the declared size is filled.
    while (done < stat.size && (n = zip_fread(file, bytes.data() + done, stat.size - done)) > 0)
        done += static_cast<zip_uint64_t>(n);
    // Nothing may follow the declared size; reading to the end checks the CRC.
    char more;
    // A further read is tried only after a full read; n then becomes 1 when extra data follows, 0
    // at a clean end, or negative on a failed check.
    if (done == stat.size)
        n = zip_fread(file, &more, 1);
    std::string message = n < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (done == stat.size && n > 0)
        throw FileError("ブックの中身 " + name + " が壊れています（展開すると書かれた大きさを超えます）。");
    // Also covers a short read, where done is below the declared size.
    if (done != stat.size || n != 0)
        throw FileError("ブックの中身 " + name + " が壊れています" + (message.empty() ? "" : "（" + message + "）") + "。");
    return bytes;
}

// Writes the parts in `order`. Bytes held in `bytes` are deflated anew; the others are copied in
// their compressed form straight from the source archive, so that archive and the held strings
// must stay alive until finish(). Names found in neither map are left out.
std::string ZipPackage(Package& package)
{
    ZipWriter writer;
    std::set<std::string> written;
    for (const std::string& name : package.order) {
        // For a name listed twice, only its first place in `order` is written.
        if (!written.insert(name).second)
            continue;
        if (auto held = package.bytes.find(name); held != package.bytes.end()) {
            writer.add(name, zip_source_buffer(writer.archive(), held->second.data(), held->second.size(), 0), true);
        } else if (auto entry = package.raw.find(name); entry != package.raw.end()) {
            writer.add(name,
                       zip_source_zip(writer.archive(), package.source->archive, entry->second, ZIP_FL_COMPRESSED, 0, -1),
                       false);
        }
    }
    return writer.finish();
}

}  // namespace wb::detail
