// Picture files: each image kept once, as "<sha256>.<ext>" in the folder "pictures" beside the day
// files, so copies of a picture share it and sync tools carry it with the days.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/workspace.h"

namespace sorvel::storage {

// The pictures folder inside the storage folder; only keeping a picture makes it.
std::expected<std::string, Error> FindPicturesPath();

// Keeps `bytes` as "<their sha256>.<extension>", written atomically; a file of that name already
// kept holds the same bytes and is left as it is. Returns the name. Errors begin with
// "failed to keep picture file: ".
std::expected<std::string, Error> KeepPictureFile(std::span<const unsigned char> bytes, std::string_view extension);

// The path of a kept picture file's name; none for a name that is no plain file name.
std::expected<std::string, Error> PictureFilePath(std::string_view name);

// The largest picture file read: far beyond any photo a camera makes.
inline constexpr size_t kMaxPictureFileBytes = size_t{256} << 20;

// A kept picture file's bytes. Errors begin with "failed to read picture file: "; a missing file's
// cause is the system's "No such file or directory".
std::expected<std::vector<unsigned char>, Error> ReadPictureFile(std::string_view name);

// An image file from anywhere (one dropped on the window), refused past kMaxPictureFileBytes.
// Errors begin with "failed to read picture file: ".
std::expected<std::vector<unsigned char>, Error> ReadImageFile(const std::string& path);

// Removes every picture file that no file in the storage folder names: no day, no kept version,
// no day set aside. A file that cannot be read keeps every picture. Returns how many it removed.
// Errors begin with "failed to remove unused pictures: ".
std::expected<int, Error> RemoveUnreferencedPictures();

}  // namespace sorvel::storage
