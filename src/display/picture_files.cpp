#include "display/picture_files.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "core/paths.h"
#include "display/display_temp_file.h"

namespace orv {
namespace {

// Beyond this many pictures the list starts afresh, so a long session does not grow it
// without end; the files stay until shutdown either way.
constexpr std::size_t kMaxKnownPictures = 100000;

struct KnownPicture {
    std::string path;
    std::uintmax_t size = 0;
};

struct PictureRegister {
    std::mutex guard;
    std::unordered_map<std::string, KnownPicture> pictures;
};

PictureRegister& Register() {
    static PictureRegister known;
    return known;
}

std::string PictureKey(std::string_view part, std::string_view extension) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(part.data(), part.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        length = 0;
    std::string key(extension);
    key += '/';
    key.append(reinterpret_cast<const char*>(digest), length);
    return key;
}

// The file is still the one written: a plain file of that size in the current data folder.
bool StillThere(const KnownPicture& known) {
    struct stat status {};
    return known.path.starts_with(DataFolder()) && ::lstat(known.path.c_str(), &status) == 0 &&
           S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) == known.size;
}

}  // namespace

PictureFile InlinePictureFile(std::string_view part, std::string_view extension,
                              const std::function<std::string()>& decode) {
    const std::string key = PictureKey(part, SafeTempExtension(extension));
    PictureRegister& known = Register();
    {
        const std::lock_guard<std::mutex> lock(known.guard);
        const auto hit = known.pictures.find(key);
        if (hit != known.pictures.end() && StillThere(hit->second))
            return {hit->second.path, false};
    }
    const std::string bytes = decode();
    PictureFile file{WriteTempFile("OV_", extension, bytes), true};
    const std::lock_guard<std::mutex> lock(known.guard);
    if (known.pictures.size() >= kMaxKnownPictures) known.pictures.clear();
    known.pictures[key] = {file.path, bytes.size()};
    return file;
}

}  // namespace orv
