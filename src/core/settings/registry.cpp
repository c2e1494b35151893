/*
 * Keeps the three registry roots as trees, each read from and written back to one export file.
 * HiveOf hands out one Hive per root. Every access goes through Hive::tree(), which reads the file
 * again when its stat stamp has changed, and every change is followed by Hive::save(), which
 * rewrites that root's file as a whole. The public functions find or create keys with
 * SplitKeyPath, FindKey and CreateKey, convert values between stored bytes and text, and import or
 * export through the export-format code. A file that cannot be parsed is renamed aside rather than
 * overwritten.
 */
#include "core/settings/registry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/atomic_file.h"
#include "core/error_convention.h"
#include "core/paths.h"
#include "core/settings/reg_file_format.h"
#include "core/settings/registry_tree.h"
#include "core/startup.h"
#include "core/text_codec.h"

namespace orv {

// Splits on backslashes and drops empty parts, so doubled, leading or trailing backslashes give
// the same parts as the plain path, and an empty path gives none, which FindKey and CreateKey take
// as the root itself.
std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Walks down one level per part and returns null as soon as a part is missing; an empty path
// returns root.
KeyNode* FindKey(KeyNode& root, const std::string& path) {
    KeyNode* node = &root;
    for (const std::string& part : SplitKeyPath(path)) {
        auto it = node->subKeys.find(part);
        if (it == node->subKeys.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

// Each missing level gets a new node named by the path part as given, so later listings show the
// spelling of whoever created it; existing nodes are reused unchanged.
KeyNode& CreateKey(KeyNode& root, const std::string& path) {
    KeyNode* node = &root;
    for (const std::string& part : SplitKeyPath(path)) {
        auto& slot = node->subKeys[part];
        if (!slot) {
            slot = std::make_unique<KeyNode>();
            slot->name = part;
        }
        node = slot.get();
    }
    return *node;
}

namespace {

// Local time as year, month, day, a hyphen, then hours, minutes and seconds, all zero-padded, so
// names built from it sort by time.
std::string TimeStampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without replacing a file of the new name; false with errno EEXIST when that name
// is taken.
bool RenameToFreeName(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE the call fails with EEXIST when the target exists; EINVAL, for a file
    // system without the flag, is the only error that falls back below.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL) return false;
    // File systems without the no-replace rename: look first, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    // The fallback renames only when lstat failed because the name does not exist; any other lstat
    // error returns false with that errno.
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves a settings file that cannot be read out of the way, to the same name with
// ".unreadable-" and the date and time (sortable) added, and tells the user. False when it
// stays where it is.
bool SetAsideUnreadable(const std::string& path) {
    const std::string aside = path + ".unreadable-" + TimeStampNow();
    constexpr int kNamesToTry = 100;
    for (int attempt = 1; attempt <= kNamesToTry; ++attempt) {
        // The plain timestamped name is tried first, then the same name with -2 up to -100, moving
        // on only while the name is taken.
        const std::string name = attempt == 1 ? aside : aside + "-" + std::to_string(attempt);
        if (RenameToFreeName(path, name)) {
            NoticeOnce("ORVAN Mail could not read its settings file " + StoredTextToUtf8(path) +
                       ". The file was kept as " + StoredTextToUtf8(name) +
                       ", and ORVAN Mail goes on without the settings it holds.");
            return true;
        }
        // Any error other than a taken name stops the search, and its errno decides what follows.
        if (errno != EEXIST) break;
    }
    // Gone in the meantime (another copy of the program replaced it): nothing to keep.
    if (errno == ENOENT) return true;
    // After all hundred names were taken, errno is still EEXIST, so that case also ends here with
    // the notice and false.
    NoticeOnce("ORVAN Mail could not read its settings file " + StoredTextToUtf8(path) +
               " and could not rename it. No settings are saved until the file can be read or "
               "is removed.");
    return false;
}

// What stat says of a file; changes whenever the file is replaced or written.
struct FileStamp {
    bool missing = true;
    std::array<long long, 4> identity{};
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    // missing is true only when stat failed with ENOENT; any other stat failure gives a present
    // file with an all-zero identity.
    if (::stat(path.c_str(), &st) != 0) return {errno == ENOENT, {}};
    return {
        false,
        {static_cast<long long>(st.st_ino), static_cast<long long>(st.st_size),
         static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)}};
}

// One root of the store, read from its file and re-read whenever the file changed. A file
// that cannot be read is never written over: it is set aside, and while that fails the root
// is not saved at all.
class Hive {
  public:
    explicit Hive(RegRoot root) : root_(root) {}

    // Every call stats the file again, so a change made by another process is seen on the next
    // access; nodes below the returned tree do not survive a later call that reloads it.
    KeyNode& tree() {
        refresh();
        return tree_;
    }

    // Writes the tree to its file. A file that cannot be written (a read-only file or folder,
    // a full disk) is reported as any failing step is: the error window, which can try again,
    // or the command line's error and exit status. On failure the store reads the file again,
    // so a value that could not be written is not seen as written.
    bool save() {
        // A root whose unreadable file could not be set aside is never saved; the change is
        // dropped from memory so that readers do not take it as stored.
        if (!writable_) {
            forget();
            return false;
        }
        // Only the root's sub-keys are written, each under its full name starting with the root's
        // name, after the header line and an empty line.
        std::string text = kRegFileHeader + "\r\n\r\n";
        for (const auto& [lowered, sub] : tree_.subKeys)
            AppendKeyText(text, RootName(root_) + "\\" + sub->name, *sub, true);
        bool saved = false;
        Procedure proc;
        proc.run([&] {
            proc.step([&] {
                WriteFileAtomically(path(), text, 0600);
                // Stamping right after the write lets the next refresh accept the new file without
                // reading it back.
                stamp_ = StampOf(path());
                saved = true;
            });
        });
        // saved is set only when the write and the stamp both finished inside the step; otherwise
        // forget makes the next access read the file as it really is.
        if (!saved) forget();
        return saved;
    }

    void forget() {
        loaded_ = false;
        tree_ = KeyNode{};
    }

  private:
    std::string path() const { return RegistryFilePath(root_); }

    // Reloads when nothing has been read yet or the stamp differs. A missing file gives an empty,
    // writable tree; a file that fails to read or parse is set aside, and the root stays writable
    // only if that worked.
    void refresh() {
        FileStamp now = StampOf(path());
        if (loaded_ && now == stamp_) return;
        tree_ = KeyNode{};
        writable_ = true;
        if (!now.missing && !readFile()) {
            writable_ = SetAsideUnreadable(path());
            // The file has most likely been moved away, so the stamp is taken again; keeping the
            // old one would make every access try to read the file anew.
            now = StampOf(path());
        }
        stamp_ = now;
        loaded_ = true;
    }

    bool readFile() {
        std::string text;
        std::vector<RegStatement> statements;
        if (!ReadWholeFile(path(), text) || !ParseRegFile(text, statements)) return false;
        // Statements for other roots in the same file are ignored.
        for (const RegStatement& s : statements)
            if (s.root == root_) ApplyStatement(tree_, s);
        return true;
    }

    RegRoot root_;
    KeyNode tree_;
    bool loaded_ = false;
    bool writable_ = true;
    FileStamp stamp_;
};

// Each root has one Hive for the life of the program, built on first use; any root other than the
// two named ones maps to CurrentUser.
Hive& HiveOf(RegRoot root) {
    static Hive classes(RegRoot::ClassesRoot), user(RegRoot::CurrentUser),
        machine(RegRoot::LocalMachine);
    switch (root) {
        case RegRoot::ClassesRoot:
            return classes;
        case RegRoot::LocalMachine:
            return machine;
        default:
            return user;
    }
}

// Replaces each %NAME% with that environment variable's value. An unset variable or an empty name
// (%%) is kept with its percent signs, and a lone % is copied as it is: with HOME=/h, "%HOME%/x%"
// gives "/h/x%".
std::string ExpandEnvironment(const std::string& text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t open = text.find('%', pos);
        std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        std::string name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        out += value ? std::string(value) : text.substr(open, close - open + 1);
        pos = close + 1;
    }
    return out;
}

// Little-endian bytes to decimal text: ff ff ff ff gives 4294967295, and missing high bytes count
// as zero.
std::string DWordText(const std::string& bytes) {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return std::to_string(number);
}

// The text is read as a 64-bit number and cut to 32 bits, so "-1" stores ff ff ff ff and text that
// is not a number stores zero.
std::string DWordBytes(const std::string& decimal) {
    auto number = static_cast<std::uint32_t>(std::strtoll(decimal.c_str(), nullptr, 10));
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
    return bytes;
}

// The change is made on the file's current contents, because tree() reloads first; the result is
// whatever save() returns.
bool StoreValue(const std::string& keyPath, const std::string& valueName, const RegValue& value,
                RegRoot root) {
    Hive& hive = HiveOf(root);
    KeyNode& key = CreateKey(hive.tree(), keyPath);
    // A value that already exists keeps its name spelling; only its type and data change.
    auto [it, inserted] = key.values.try_emplace(valueName, NamedValue{valueName, value});
    if (!inserted) it->second.value = value;
    return hive.save();
}

}  // namespace

std::string RootName(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot:
            return "HKEY_CLASSES_ROOT";
        case RegRoot::LocalMachine:
            return "HKEY_LOCAL_MACHINE";
        default:
            return "HKEY_CURRENT_USER";
    }
}

std::string RegistryFilePath(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot:
            return ConfigFolder() + "classes.reg";
        case RegRoot::LocalMachine:
            return ConfigFolder() + "machine.reg";
        default:
            return ConfigFolder() + "user.reg";
    }
}

std::optional<RegValue> GetRawValue(const std::string& keyPath, const std::string& valueName,
                                    RegRoot root) {
    KeyNode* key = FindKey(HiveOf(root).tree(), keyPath);
    if (!key) return std::nullopt;
    auto it = key->values.find(valueName);
    if (it == key->values.end()) return std::nullopt;
    // A copy is returned, so the value stays valid after a later reload.
    return it->second.value;
}

long QueryValueEx(const RegKey& key, const std::string& valueName, std::string& value) {
    value.clear();
    std::optional<RegValue> raw = GetRawValue(key.path, valueName, key.root);
    if (!raw) return regresult::FileNotFound;
    // Binary and every other type give WrongType with an empty value; QueryValue ignores the code
    // and returns that empty text.
    switch (raw->type) {
        case regtype::String:
            value = raw->data;
            return regresult::Success;
        case regtype::ExpandString:
            value = ExpandEnvironment(raw->data);
            return regresult::Success;
        case regtype::DWord:
            value = DWordText(raw->data);
            return regresult::Success;
        default:
            return regresult::WrongType;
    }
}

std::string QueryValue(const std::string& keyPath, const std::string& valueName, RegRoot root) {
    std::string value;
    QueryValueEx(RegKey{root, keyPath}, valueName, value);
    return value;
}

long SetValueEx(const RegKey& key, const std::string& valueName, int type,
                const std::string& value) {
    RegValue stored{type, value};
    // For a DWORD the text is replaced by its four bytes, and a String is stored as given; any
    // other type returns Success without storing anything.
    if (type == regtype::DWord)
        stored.data = DWordBytes(value);
    else if (type != regtype::String)
        return regresult::Success;
    // AccessDenied stands for every failed save, whether the file could not be written or the root
    // was left unsaveable by an unreadable file.
    return StoreValue(key.path, valueName, stored, key.root) ? regresult::Success
                                                             : regresult::AccessDenied;
}

void SetKeyValue(const std::string& keyPath, const std::string& valueName, const std::string& value,
                 int type, RegRoot root) {
    SetValueEx(RegKey{root, keyPath}, valueName, type, value);
}

void SetRawValue(const std::string& keyPath, const std::string& valueName, const RegValue& value,
                 RegRoot root) {
    StoreValue(keyPath, valueName, value, root);
}

void CreateNewKey(const std::string& keyPath, RegRoot root) {
    Hive& hive = HiveOf(root);
    // An existing key is left alone and no file is written.
    if (FindKey(hive.tree(), keyPath)) return;
    CreateKey(hive.tree(), keyPath);
    hive.save();
}

std::optional<std::vector<std::string>> RegGetSubKeys(RegRoot root, const std::string& keyPath) {
    KeyNode* key = FindKey(HiveOf(root).tree(), keyPath);
    if (!key) return std::nullopt;
    std::vector<std::string> names;
    // Names come in the map's order and with their stored spelling.
    for (const auto& [lowered, sub] : key->subKeys) names.push_back(sub->name);
    return names;
}

void RegDelKey(const std::string& upperKey, const std::string& keyToDelete, RegRoot root) {
    Hive& hive = HiveOf(root);
    KeyNode* upper = FindKey(hive.tree(), upperKey);
    // Only an actual deletion writes the file; a missing parent or sub-key changes nothing.
    if (!upper || upper->subKeys.erase(keyToDelete) == 0) return;
    hive.save();
}

void RegDelValue(const std::string& keyPath, const std::string& valueName, RegRoot root) {
    Hive& hive = HiveOf(root);
    KeyNode* key = FindKey(hive.tree(), keyPath);
    if (!key || key->values.erase(valueName) == 0) return;
    hive.save();
}

std::string ExportKey(const std::string& keyPath, RegRoot root) {
    KeyNode* key = FindKey(HiveOf(root).tree(), keyPath);
    if (!key) return {};
    std::string text = kRegFileHeader + "\r\n\r\n";
    std::string fullPath = RootName(root);
    // The path in the key line is rebuilt from the caller's parts, not from the stored names, with
    // empty parts dropped.
    for (const std::string& part : SplitKeyPath(keyPath)) fullPath += "\\" + part;
    AppendKeyText(text, fullPath, *key, true);
    return text;
}

bool ImportRegistryText(const std::string& text) {
    std::vector<RegStatement> statements;
    if (!ParseRegFile(text, statements)) return false;
    // Indexed by the enum's value. Each root named by at least one statement is saved once, after
    // all statements were applied, rather than once per line.
    bool touched[3] = {false, false, false};
    for (const RegStatement& s : statements) {
        // Each statement reaches its root's tree through tree(), which may read that root's file
        // again between statements if the file changed.
        ApplyStatement(HiveOf(s.root).tree(), s);
        touched[static_cast<int>(s.root)] = true;
    }
    for (RegRoot root : {RegRoot::ClassesRoot, RegRoot::CurrentUser, RegRoot::LocalMachine})
        if (touched[static_cast<int>(root)]) HiveOf(root).save();
    return true;
}

void ResetRegistryCache() {
    // Only the cached trees are dropped; nothing is written, and the next access to each root
    // reads its file again.
    for (RegRoot root : {RegRoot::ClassesRoot, RegRoot::CurrentUser, RegRoot::LocalMachine})
        HiveOf(root).forget();
}

}  // namespace orv
