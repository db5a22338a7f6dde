/*
 * Keeps registry keys and values as an in-memory tree, optionally backed by a file that other
 * writers may share. Each handle lookup first calls refresh, which reads the file again whenever
 * its stamp differs from the one last seen. Each edit takes the file's lock, reads it again,
 * applies the edit and writes the whole tree back, so the last writer never loses another's
 * change. Open handles remember their hive, folded path and the tree generation, so after any
 * reload they find their key again by path. beginChange and endChange group many edits under one
 * lock, saved once at the end or rolled back.
 */
#include "win/registry.h"

#include <cstring>
#include <optional>

#include "fileio/read.h"
#include "win/registry_file.h"
#include "win/registry_tree.h"
#include "win/text_bytes.h"

namespace win {

using detail::FileStamp;
using detail::RegistryFile;
using detail::RegKey;
using detail::RegTree;
using detail::RegValue;

namespace {

// The predefined roots, numbered consecutively from HKEY_CLASSES_ROOT to HKEY_LOCAL_MACHINE, map
// to hive indices; any other handle gives -1.
int hiveIndex(Hkey key)
{
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_LOCAL_MACHINE)
        return static_cast<int>(key - HKEY_CLASSES_ROOT);
    return -1;
}

}  // namespace

Registry::Registry() : tree_(std::make_unique<RegTree>())
{
    // Root handles get an empty path and full access; after a reload keyOf swaps in the new hive
    // for them.
    for (int i = 0; i < 3; ++i)
        open_[HKEY_CLASSES_ROOT + static_cast<Hkey>(i)] = {i, {}, tree_->hives[i], generation_, KEY_ALL_ACCESS};
}

Registry::Registry(std::filesystem::path file) : Registry()
{
    file_ = std::make_unique<RegistryFile>(std::move(file));
    // The file is read at once, so the first call already sees what it holds.
    refresh();
}

Registry::~Registry() = default;

// An absent stamp (reset after a failed save) never matches, which forces a reload.
void Registry::refresh()
{
    // A change of many calls holds the lock: no other writer changes the
    // file meanwhile, and the tree holds its edits.
    if (!file_ || change_.held || (stamp_ && *stamp_ == file_->stamp()))
        return;
    reload();
}

std::filesystem::path Registry::lockFile() const { return file_ ? file_->lockPath() : std::filesystem::path(); }

// True for a missing file (empty tree) or a parsed one. A refused read and a parse failure both
// leave notRegular_ empty, so reload treats both as damage; only NotRegular sets it.
bool Registry::read(RegTree* tree, FileStamp* stamp, std::string* problem)
{
    std::string bytes;
    ++fileReads_;
    switch (file_->read(kRegistryFileLimit, &bytes, stamp, problem)) {
    case RegistryFile::Read::Missing:
        *tree = RegTree();
        return true;
    case RegistryFile::Read::Done:
        return detail::ParseRegTree(bytes, tree, problem);
    case RegistryFile::Read::NotRegular:
        notRegular_ = *problem;
        break;
    case RegistryFile::Read::Refused:
        break;
    }
    return false;
}

// Every outcome replaces the tree and bumps the generation, so each open handle re-finds its key
// by path in the new tree.
void Registry::reload()
{
    auto fresh = std::make_unique<RegTree>();
    FileStamp stamp;
    std::string problem;
    notRegular_.clear();
    bool sound = read(fresh.get(), &stamp, &problem);
    std::filesystem::path aside;
    std::string why;
    if (!sound && notRegular_.empty()) {
        // Damaged. A writer may have replaced it since it was read: it is
        // read again under the store's lock, and kept aside as it is then.
        if (file_->lock(&why)) {
            sound = read(fresh.get(), &stamp, &problem);
            if (!sound && notRegular_.empty())
                aside = file_->keepAside(&why);
            file_->unlock();
        }
    }
    // The stamp is recorded so later calls skip reading until another writer changes the file.
    if (sound) {
        blocked_ = false;
        stamp_ = std::make_unique<FileStamp>(stamp);
    } else if (!notRegular_.empty()) {
        // A named pipe, a folder or a device is the user's, not a damaged
        // registry: it is left where it is, and nothing is written over it.
        damagedCopy_.clear();
        blocked_ = true;
        stamp_ = std::make_unique<FileStamp>(stamp);
        loadError_ = "The registry file \"" + file_->path().string() + "\" is not a regular file (" + notRegular_ +
                     "); it is left as it is and no change is saved.";
        *fresh = RegTree();
    } else {
        damagedCopy_ = aside;
        loadError_ = "The registry file \"" + file_->path().string() + "\" is damaged (" + problem + ")";
        if (aside.empty()) {
            // Never write over a file that could not be kept aside.
            blocked_ = true;
            stamp_ = std::make_unique<FileStamp>(stamp);
            loadError_ += "; it cannot be moved aside (" + why + "), so it is left as it is and no change is saved.";
        } else {
            blocked_ = false;
            stamp_ = std::make_unique<FileStamp>();  // no file now: the next call reads what is there then
            loadError_ += "; it was kept as \"" + aside.string() + "\" and the registry starts empty.";
        }
        *fresh = RegTree();
    }
    tree_ = std::move(fresh);
    ++generation_;
}

// `busy` tells apart a lock held by another writer from any other lock failure.
LONG Registry::lockForChange()
{
    bool busy = false;
    if (!file_->lock(&writeError_, &busy)) {
        busy_ = busy;
        return ERROR_REGISTRY_IO_FAILED;
    }
    // Read again under the lock, so the edit applies to the newest file and not to an older copy.
    refresh();
    if (blocked_) {
        file_->unlock();
        busy_ = false;
        writeError_ = notRegular_.empty()
                          ? "壊れたレジストリのファイル " + file_->path().string() + " が残っているため、書き込めません"
                          : fileio::NotRegularFileMessage(file_->path(), notRegular_) + "書き込めません";
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

// The whole tree is serialised and written, not just the edited key.
LONG Registry::save()
{
    const std::string text = detail::RegTreeText(*tree_);
    LONG failure = ERROR_SUCCESS;
    busy_ = false;
    if (text.size() > kRegistryFileLimit) {
        // The limit is shown in whole megabytes, rounded down by the integer division.
        writeError_ = "レジストリのファイルが" + std::to_string(kRegistryFileLimit / (1024 * 1024)) +
                      " MBを超えるため、書き込めません";
        failure = ERROR_NO_SYSTEM_RESOURCES;
    } else {
        ++fileWrites_;
        if (!file_->replace(text, &writeError_))
            failure = ERROR_REGISTRY_IO_FAILED;
    }
    if (failure != ERROR_SUCCESS) {
        // Back to what the file holds.
        stamp_.reset();
        refresh();
        return failure;
    }
    writeError_.clear();
    *stamp_ = file_->stamp();
    return ERROR_SUCCESS;
}

// Inside a grouped change the edit runs at once and only marks the change as edited; an earlier
// failure of that change is returned without editing. Without a file the edit stays in memory.
// Otherwise the edit runs under the lock and is saved only when it reports a change.
template <class Edit>
LONG Registry::write(Edit&& edit)
{
    bool changed = false;
    if (change_.depth > 0) {
        if (change_.status != ERROR_SUCCESS)
            return change_.status;
        const LONG rc = edit(changed);
        change_.edited = change_.edited || changed;
        return rc;
    }
    if (!file_)
        return edit(changed);
    if (LONG rc = lockForChange(); rc != ERROR_SUCCESS)
        return rc;
    // Releases the lock on every return from here, including after save.
    struct Unlock {
        RegistryFile& file;
        ~Unlock() { file.unlock(); }
    } unlock{*file_};
    const LONG rc = edit(changed);
    if (rc != ERROR_SUCCESS || !changed)
        return rc;
    return save();
}

// A nested begin only deepens the count and returns the status of the outermost one.
LONG Registry::beginChange()
{
    if (change_.depth > 0) {
        ++change_.depth;
        return change_.status;
    }
    // The lock's wait may let the program's events run, and a change made
    // there is made on its own: this one starts once it has the lock.
    ChangeState started;
    if (file_) {
        started.status = lockForChange();
        started.held = started.status == ERROR_SUCCESS;
    } else {
        // In-memory registries keep a text copy to roll back to.
        started.before = text();
    }
    started.depth = 1;
    change_ = std::move(started);
    return change_.status;
}

// A `keep` of false at any level cancels the whole change. For example, begin, begin, end(false),
// end(true) returns ERROR_CANCELLED, and its edits are undone.
LONG Registry::endChange(bool keep)
{
    if (change_.depth == 0)
        return ERROR_INVALID_PARAMETER;
    if (!keep)
        change_.abandoned = true;
    if (--change_.depth > 0)
        return change_.status;
    ChangeState ended = std::move(change_);
    // change_ is cleared before save, so refresh inside save is no longer skipped for a held lock.
    change_ = ChangeState();
    LONG rc = ended.status;
    if (rc == ERROR_SUCCESS && ended.abandoned)
        rc = ERROR_CANCELLED;
    if (rc == ERROR_SUCCESS && ended.edited && file_) {
        rc = save();
    } else if (rc != ERROR_SUCCESS && ended.edited) {
        // Nothing of it is kept: back to the store as it was.
        if (file_) {
            stamp_.reset();
            refresh();
        } else {
            std::string error;
            loadText(ended.before, &error);
        }
    }
    // The lock is released only after the save or the rollback has read the file.
    if (ended.held)
        file_->unlock();
    return rc;
}

Registry::OpenKeyEntry* Registry::entry(Hkey key)
{
    // Each handle use reads any newer file first, so reads see other writers' changes.
    refresh();
    auto it = open_.find(key);
    return it == open_.end() ? nullptr : &it->second;
}

// A handle whose key is null or deleted yields null; a path that is gone after a reload leaves the
// handle with no key from then on.
RegKey* Registry::keyOf(OpenKeyEntry& e)
{
    if (e.key && e.generation != generation_) {
        // The store was read again: the key is found anew by its path.
        std::shared_ptr<RegKey> node = tree_->hives[e.hive];
        for (const std::string& folded : e.path) {
            auto it = node->subkeys.find(folded);
            if (it == node->subkeys.end()) {
                node = nullptr;
                break;
            }
            node = it->second;
        }
        e.key = std::move(node);
        e.generation = generation_;
    }
    // Deleted nodes can still be held by other handles; the flag makes them report
    // ERROR_KEY_DELETED.
    return e.key && !e.key->deleted ? e.key.get() : nullptr;
}

LONG Registry::use(Hkey key, DWORD access, RegKey** out)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    RegKey* k = keyOf(*e);
    if (!k)
        return ERROR_KEY_DELETED;
    // Any one of the requested access bits in the handle's rights is enough.
    if (!(e->access & access))
        return ERROR_ACCESS_DENIED;
    *out = k;
    return ERROR_SUCCESS;
}

Hkey Registry::addHandle(OpenKeyEntry e)
{
    // Handles step by 4 and are never reused, so a closed handle stays invalid.
    Hkey h = next_;
    next_ += 4;
    open_[h] = std::move(e);
    return h;
}

LONG Registry::resolve(Hkey key, std::string_view subKey, bool create, OpenKeyEntry* out, bool* created)
{
    OpenKeyEntry* e = entry(key);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (!keyOf(*e))
        return ERROR_KEY_DELETED;
    if (created)
        *created = false;
    // The result starts at the handle's own key and path; access is 0 until OpenKey or CreateKey
    // sets it.
    OpenKeyEntry found{e->hive, e->path, e->key, generation_, 0};
    if (!subKey.empty()) {
        if (subKey.front() == '\\')
            return ERROR_BAD_PATHNAME;
        std::optional<std::vector<std::string>> parts = detail::SplitCp932(subKey, "\\");
        if (!parts)
            return ERROR_BAD_PATHNAME;
        // For example, "a\b\" splits to "a", "b", "" and becomes "a", "b"; "a\\b" keeps an empty
        // part and is refused below.
        if (parts->size() > 1 && parts->back().empty())
            parts->pop_back();  // one trailing "\" is allowed
        // Depth is counted from this handle's key, not from the hive.
        if (parts->size() > detail::kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        for (const std::string& part : *parts) {
            if (part.empty())
                return ERROR_BAD_PATHNAME;
            if (part.size() > detail::kMaxKeyName)
                return ERROR_INVALID_PARAMETER;
            // Subkeys are keyed by the folded name, while the node keeps the spelling it was
            // created with.
            std::string folded = detail::FoldCp932(part);
            auto it = found.key->subkeys.find(folded);
            if (it == found.key->subkeys.end()) {
                if (!create)
                    return ERROR_FILE_NOT_FOUND;
                // The right to create is checked on the handle passed in, and only when a key must
                // be made.
                if (!(e->access & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                auto child = std::make_shared<RegKey>();
                child->name = part;
                child->parent = found.key.get();
                it = found.key->subkeys.emplace(folded, std::move(child)).first;
                if (created)
                    *created = true;
            }
            found.key = it->second;
            found.path.push_back(std::move(folded));
        }
    }
    *out = std::move(found);
    return ERROR_SUCCESS;
}

LONG Registry::OpenKey(Hkey key, std::string_view subKey, DWORD access, Hkey* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    OpenKeyEntry found;
    if (LONG rc = resolve(key, subKey, false, &found, nullptr); rc != ERROR_SUCCESS)
        return rc;
    found.access = access;
    *result = addHandle(std::move(found));
    return ERROR_SUCCESS;
}

LONG Registry::CreateKey(Hkey key, std::string_view subKey, DWORD access, Hkey* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    OpenKeyEntry found;
    bool created = false;
    // A key that is there is opened without taking the store's lock.
    LONG rc = resolve(key, subKey, false, &found, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND)
        rc = write([&](bool& changed) {
            LONG made = resolve(key, subKey, true, &found, &created);
            // Another writer may have made the key before the lock was taken; then nothing changed
            // and nothing is saved.
            changed = created;
            return made;
        });
    if (rc != ERROR_SUCCESS)
        return rc;
    found.access = access;
    *result = addHandle(std::move(found));
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG Registry::CloseKey(Hkey key)
{
    // Root handles stay open whatever the caller does.
    if (hiveIndex(key) >= 0)
        return ERROR_SUCCESS;
    return open_.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG Registry::QueryValue(Hkey key, std::string_view name, DWORD* type, void* data, DWORD* size)
{
    RegKey* k = nullptr;
    if (LONG rc = use(key, KEY_QUERY_VALUE, &k); rc != ERROR_SUCCESS)
        return rc;
    RegValue* v = k->value(name);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    auto length = static_cast<DWORD>(v->data.size());
    // With no buffer, only the size is reported; a buffer too small gets the size it needs and
    // ERROR_MORE_DATA.
    if (!data) {
        if (size)
            *size = length;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    if (*size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    if (length)
        std::memcpy(data, v->data.data(), length);
    *size = length;
    return ERROR_SUCCESS;
}

LONG Registry::SetValue(Hkey key, std::string_view name, DWORD type, const void* data, DWORD size)
{
    if (name.size() > detail::kMaxValueName || size > detail::kMaxData || (size && !data))
        return ERROR_INVALID_PARAMETER;
    return write([&](bool& changed) {
        RegKey* k = nullptr;
        if (LONG rc = use(key, KEY_SET_VALUE, &k); rc != ERROR_SUCCESS)
            return rc;
        k->setValue(name, type, std::string(static_cast<const char*>(data ? data : ""), size));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG Registry::EnumKey(Hkey key, DWORD index, char* name, DWORD* nameSize)
{
    RegKey* k = nullptr;
    if (LONG rc = use(key, KEY_ENUMERATE_SUB_KEYS, &k); rc != ERROR_SUCCESS)
        return rc;
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    // Indices follow the order of the subkey map, by folded name.
    if (index >= k->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = k->subkeys.begin();
    std::advance(it, index);
    const std::string& n = it->second->name;
    // The buffer needs room for the terminator, while the size written back leaves it out; on
    // ERROR_MORE_DATA the size is left unchanged.
    if (n.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    std::memcpy(name, n.data(), n.size());
    name[n.size()] = '\0';
    *nameSize = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

LONG Registry::EnumValue(Hkey key, DWORD index, char* name, DWORD* nameSize, DWORD* type, void* data,
                         DWORD* dataSize)
{
    RegKey* k = nullptr;
    if (LONG rc = use(key, KEY_QUERY_VALUE, &k); rc != ERROR_SUCCESS)
        return rc;
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    if (index >= k->values().size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& v = k->values()[index];
    // The name is checked before the data, and neither is copied unless both fit.
    if (v.name.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    if (data && dataSize && *dataSize < v.data.size()) {
        *dataSize = static_cast<DWORD>(v.data.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, v.name.data(), v.name.size());
    name[v.name.size()] = '\0';
    *nameSize = static_cast<DWORD>(v.name.size());
    if (type)
        *type = v.type;
    if (data && dataSize && !v.data.empty())
        std::memcpy(data, v.data.data(), v.data.size());
    if (dataSize)
        *dataSize = static_cast<DWORD>(v.data.size());
    return ERROR_SUCCESS;
}

LONG Registry::DeleteValue(Hkey key, std::string_view name)
{
    return write([&](bool& changed) {
        RegKey* k = nullptr;
        if (LONG rc = use(key, KEY_SET_VALUE, &k); rc != ERROR_SUCCESS)
            return rc;
        if (!k->eraseValue(name))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

// An empty subkey would name the handle's own key and is refused.
LONG Registry::DeleteKey(Hkey key, std::string_view subKey)
{
    if (subKey.empty())
        return ERROR_INVALID_PARAMETER;
    return write([&](bool& changed) {
        OpenKeyEntry found;
        if (LONG rc = resolve(key, subKey, false, &found, nullptr); rc != ERROR_SUCCESS)
            return rc;
        RegKey* parent = found.key->parent;
        // Only a key without subkeys can go, and never a hive root.
        if (!found.key->subkeys.empty() || !parent)
            return ERROR_ACCESS_DENIED;
        // Marking the node lets other open handles to it report ERROR_KEY_DELETED.
        detail::MarkDeleted(*found.key);
        // The last folded path part is the child's key in its parent's map.
        parent->subkeys.erase(found.path.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Each edit is saved when it is made, so flushing only checks the handle.
LONG Registry::FlushKey(Hkey key) { return entry(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

std::string Registry::text() const { return detail::RegTreeText(*tree_); }

bool Registry::loadText(std::string_view text, std::string* error)
{
    auto fresh = std::make_unique<RegTree>();
    // Parsing into a fresh tree leaves the current one untouched when the text is bad; nothing is
    // written to the file.
    if (!detail::ParseRegTree(text, fresh.get(), error))
        return false;
    tree_ = std::move(fresh);
    ++generation_;
    return true;
}

}  // namespace win
