#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/photos/types.h"

namespace photos {

struct CreationOptions {
    // The file name in the library; empty: the library names a photo "IMG_NNNN.JPG" with the next
    // number, and keeps a moved-in file's own name.
    std::string originalFilename;
    std::optional<Location> location;
    // For a file: move it in (true) or copy it (false).
    bool moveFile = true;
};

// Stands for an asset that a change block creates; its identifier is the asset's once committed.
struct AssetPlaceholder {
    std::string localIdentifier;
};

// The requests one change block makes. They are committed together after the block returns: all of
// them or none.
class ChangeRequests {
public:
    struct Request {
        enum class Kind { CreateFromData, CreateFromFile, Delete, SetLocation };
        Kind kind;
        std::string localIdentifier;          // the new asset's, or the asset to change
        std::vector<std::uint8_t> bytes;       // CreateFromData
        std::filesystem::path file;            // CreateFromFile
        MediaType mediaType = MediaType::Image;
        CreationOptions options;
        std::optional<Location> location;     // SetLocation
        std::filesystem::path sourceFile;      // CreateFromData: where the bytes came from
    };

    // `sourceFile`, when given, is the file the bytes were read from. It is removed in the same
    // step that adds the asset, so a process stopped in between never leaves both to be saved again.
    AssetPlaceholder createAssetFromImageData(std::vector<std::uint8_t> jpeg, CreationOptions options = {},
                                              std::filesystem::path sourceFile = {});
    AssetPlaceholder createAssetFromFile(std::filesystem::path file, MediaType type, CreationOptions options = {});
    void deleteAssets(const std::vector<std::string>& localIdentifiers);
    void setLocation(const std::string& localIdentifier, std::optional<Location> location);

    const std::vector<Request>& requests() const { return requests_; }

private:
    std::vector<Request> requests_;
};

// A new stable asset identifier: a random UUID in upper case.
std::string newLocalIdentifier();

}  // namespace photos
